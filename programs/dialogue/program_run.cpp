/*
 * Frames a program's run: it guards the text shown, sets up the wait for files in use and takes
 * the claim on the data set, then runs the command line form or the program. These three come
 * first because the form or program may print, wait or read from its first step.
 */
#include "programs/dialogue/program_run.h"

#include <utility>

#include "datafiles/data_files.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "runtime/program/claim_of_the_run.h"
#include "runtime/program/file_in_use_wait.h"
#include "runtime/program/program.h"
#include "runtime/program/program_main.h"

namespace dialogue {

namespace {

// Nothing of what the program read is written: it starts again from the menu,
// with the set as it now is.
[[noreturn]] void backToTheMenuAfterAPutBack(rt::Console& console) {
  // Given up before the prompt, so that this station does not hold the set while the notice waits
  // for RETURN.
  rt::endClaimOfTheRun();
  console.printLine();
  console.printLine({"THE DATA SET WAS PUT BACK OR MADE ANEW AT ANOTHER STATION WHILE THIS"});
  console.printLine({"ONE WAITED FOR A REPLY. NOTHING OF THE OLD SET HAS BEEN WRITTEN INTO IT."});
  console.printLine();
  console.acknowledge(kPressReturn);
  rt::chainTo(console.env(), "START");
}

}  // namespace

void waitOutFilesInUse(rt::Console& console) {
  // Once for a file, once for the data set's claim, with what it waits for.
  rt::installFileInUseWait(
      console, [toldFile = false, toldClaim = false](const rt::RuntimeError& e) mutable {
        // std::exchange gives the flag's old value and sets it, so the first wait of each kind
        // returns the text and later ones an empty string.
        if (e.file() != rt::kDataSetClaimFile)
          return std::exchange(toldFile, true) ? std::string() : std::string("PLEASE WAIT");
        if (std::exchange(toldClaim, true)) return std::string();
        return std::string(
            "PLEASE WAIT - ANOTHER STATION IS PUTTING BACK A COPY OR MAKING A NEW DATA SET.");
      });
}

void tellClaimFileProblem(rt::Console& console, const std::string& problem) {
  printWrappedError(console,
                    problem + ". NO COPY CAN BE PUT BACK HERE UNTIL ITS OWNER REMOVES IT.");
}

int runWithPleaseWait(int argc, char** argv, const rt::CommandLine& line,
                      void (*program)(rt::Console&)) {
  return rt::runMain(argc, argv, line, [=](rt::Console& console, const rt::Command& command) {
    console.setTextGuard(shownText);
    waitOutFilesInUse(console);
    rt::claimDataSetForTheRun(
        [&console](const std::string& problem) { tellClaimFileProblem(console, problem); },
        df::requireRecordLocks);
    // A form runs outside the try, so a replaced data set ends it with an error that runMain
    // receives; only the program goes back to the menu.
    if (command.form != nullptr) return command.form->run(console, command.operands);
    try {
      program(console);
    } catch (const rt::RuntimeError& e) {
      if (e.code() != rt::kDataSetReplaced) throw;
      backToTheMenuAfterAPutBack(console);
    }
    return 0;
  });
}

}  // namespace dialogue
