#include "siblings/common/file_in_use.h"

#include "datafiles/data_files.h"
#include "runtime/file_in_use_wait.h"
#include "runtime/program_main.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console) {
  // `told` lives inside the installed function, so its first call gives the text and later calls
  // an empty string.
  rt::installFileInUseWait(console, [told = false]() mutable -> std::string {
    if (told) return "";
    told = true;
    return "PLEASE WAIT";
  });
}

int runStandIn(int argc, char** argv, const rt::CommandLine& line, void (*program)(rt::Console&)) {
  return rt::runMain(argc, argv, line, [program](rt::Console& console, const rt::Command& command) {
    df::requireRecordLocks();
    waitOutFilesInUse(console);
    if (command.form != nullptr) return command.form->run(console, command.operands);
    program(console);
    return 0;
  });
}

}  // namespace siblings
