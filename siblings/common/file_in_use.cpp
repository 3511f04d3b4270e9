#include "siblings/common/file_in_use.h"

#include "datafiles/data_files.h"
#include "runtime/env.h"
#include "runtime/file_in_use_wait.h"
#include "runtime/program.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console) {
  rt::installFileInUseWait(console, [told = false]() mutable -> std::string {
    if (told) return "";
    told = true;
    return "PLEASE WAIT";
  });
}

int runStandIn(int argc, char** argv, const rt::CommandLine& line, void (*program)(rt::Console&)) {
  const rt::Command command = rt::readCommandLine(line, argc, argv);
  if (command.answered) return *command.answered;
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  int status = 0;
  const int ran = rt::runProgram(env, [&] {
    df::requireRecordLocks();
    waitOutFilesInUse(console);
    if (command.form != nullptr) {
      status = command.form->run(console, command.operands);
    } else {
      program(console);
    }
  });
  return ran != 0 ? ran : status;
}

}  // namespace siblings
