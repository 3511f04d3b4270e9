#include "siblings/common/file_in_use.h"
#include "siblings/duties/duties.h"

int main() {
  return siblings::runStandIn(siblings::runDuties);
}
