#include "siblings/common/file_in_use.h"
#include "siblings/signon/signon.h"

int main() {
  return siblings::runStandIn(siblings::runSignon);
}
