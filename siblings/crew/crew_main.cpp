#include "siblings/common/file_in_use.h"
#include "siblings/crew/crew.h"

int main() {
  return siblings::runStandIn(siblings::runCrew);
}
