#include "programs/dialogue/program_run.h"

#include "datafiles/data_files.h"
#include "programs/dialogue/shown_text.h"
#include "runtime/changes/data_set_claim.h"
#include "runtime/program/file_in_use_wait.h"
#include "runtime/program/program_main.h"

namespace dialogue {

void waitOutFilesInUse(rt::Console& console) {
  rt::installFileInUseWait(console, [told = false]() mutable -> std::string {
    if (told) return "";
    told = true;
    return "PLEASE WAIT";
  });
}

int runWithPleaseWait(int argc, char** argv, const rt::CommandLine& line,
                      void (*program)(rt::Console&), DataSetClaimFor claim) {
  return rt::runMain(argc, argv, line, [=](rt::Console& console, const rt::Command& command) {
    console.setTextGuard(shownText);
    df::requireRecordLocks();
    waitOutFilesInUse(console);
    if (claim == DataSetClaimFor::TheWholeRun || command.form != nullptr)
      rt::claimDataSetForTheRun();
    if (command.form != nullptr) return command.form->run(console, command.operands);
    program(console);
    return 0;
  });
}

}  // namespace dialogue
