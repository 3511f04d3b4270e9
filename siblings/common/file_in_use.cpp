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

int runStandIn(void (*program)(rt::Console&)) {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] {
    waitOutFilesInUse(console);
    program(console);
  });
}

}  // namespace siblings
