#include "siblings/common/file_in_use.h"
#include "siblings/ledger/ledger.h"

int main(int argc, char** argv) {
  return siblings::runStandIn(
      argc, argv,
      {"LEDGER",
       "shows the public record of the data set in the current folder, a screen at a time",
       {}},
      siblings::runLedger);
}
