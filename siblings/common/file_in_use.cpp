#include "siblings/common/file_in_use.h"

#include "runtime/env.h"
#include "runtime/error_trap.h"
#include "runtime/program.h"

namespace siblings {

namespace {
// Long enough not to spin, short enough that nobody notices a single wait.
constexpr double kRetrySeconds = 0.05;
}  // namespace

void waitOutFilesInUse(rt::Console& console) {
  rt::installErrorTrap([&console, told = false](const rt::RuntimeError& e) mutable {
    if (e.code() != rt::kFileInUse) return rt::TrapAnswer::Stop;
    if (!told) {
      console.printLine({"PLEASE WAIT"});
      console.flush();
      told = true;
    }
    console.env().sleepFor(kRetrySeconds);
    return rt::TrapAnswer::Resume;
  });
}

int runStandIn(int argc, char** argv, const rt::CommandLine& line, void (*program)(rt::Console&)) {
  const rt::Command command = rt::readCommandLine(line, argc, argv);
  if (command.answered) return *command.answered;
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  int status = 0;
  const int ran = rt::runProgram(env, [&] {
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
