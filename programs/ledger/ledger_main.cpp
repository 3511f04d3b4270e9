/*
 * Gives dialogue::runWithPleaseWait the dialogue, ledger::runLedger, and a table of argument forms
 * for use from scripts. Forms that begin with --export share one writing function; a small adapter
 * for each passes its operands on by position and returns the exit status it gets.
 */
#include "programs/dialogue/program_run.h"
#include "programs/ledger/ledger.h"
#include "programs/ledger/take_back_screen.h"

namespace {

int exportWeek(rt::Console& console, const rt::Operands& operands) {
  return ledger::writeWeekWithoutDialogue(console, operands.at(0), std::nullopt);
}

int exportMembersWeek(rt::Console& console, const rt::Operands& operands) {
  return ledger::writeWeekWithoutDialogue(console, operands.at(0), operands.at(1));
}

// Without a member the time is operand 1, so the member's place is filled with std::nullopt to
// keep the time out of it.
int exportWeekReminding(rt::Console& console, const rt::Operands& operands) {
  return ledger::writeWeekWithoutDialogue(console, operands.at(0), std::nullopt, operands.at(1));
}

int exportMembersWeekReminding(rt::Console& console, const rt::Operands& operands) {
  return ledger::writeWeekWithoutDialogue(console, operands.at(0), operands.at(1), operands.at(2));
}

}  // namespace

int main(int argc, char** argv) {
  // Option words inside a form do not count as operands: in the longest one FOLDER, N and HH:MM
  // are operands 0, 1 and 2.
  const std::vector<rt::CommandForm> forms = {
      {"--export", {"FOLDER"}, exportWeek},
      {"--export", {"FOLDER", "--member", "N"}, exportMembersWeek},
      {"--export", {"FOLDER", "--remind", "HH:MM"}, exportWeekReminding},
      {"--export", {"FOLDER", "--member", "N", "--remind", "HH:MM"}, exportMembersWeekReminding},
      {"--take-back", {"MEMBER", "WHEN"}, ledger::takeBackWithoutDialogue},
  };
  return dialogue::runWithPleaseWait(
      argc, argv, {"LEDGER", "the public record, who has done what, and the week to files", forms},
      ledger::runLedger);
}
