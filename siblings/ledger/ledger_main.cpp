#include "siblings/common/file_in_use.h"
#include "siblings/ledger/ledger.h"

int main() {
  return siblings::runStandIn(siblings::runLedger);
}
