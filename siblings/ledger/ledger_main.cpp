/*
 * Starts LEDGER: runLedger is the dialogue, and the --export form writes the week into a folder
 * without one.
 */
#include "siblings/common/file_in_use.h"
#include "siblings/ledger/ledger.h"

namespace {

// Operand 0 is the FOLDER that the form in main asks for; the result of the export is passed on as
// it is.
int exportWeek(rt::Console& console, const rt::Operands& operands) {
  return siblings::writeWeekWithoutDialogue(console, operands.at(0));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<rt::CommandForm> forms = {
      {"--export", {"FOLDER"}, exportWeek},
  };
  return siblings::runStandIn(
      argc, argv,
      {"LEDGER",
       "shows the public record of the data set in the current folder, who has done what and "
       "the members' share, a screen at a time",
       forms},
      siblings::runLedger);
}
