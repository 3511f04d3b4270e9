/*
 * Turns a main routine's outcome into an exit status, 0 for a normal return and 1 for a
 * RuntimeError; other exceptions pass through.
 */
#include "runtime/program.h"

#include <unistd.h>

#include "runtime/runtime_error.h"

namespace rt {

int runProgram(Env& env, const std::function<void()>& mainRoutine) {
  try {
    mainRoutine();
    env.flush();
    return 0;
  } catch (const RuntimeError& e) {
    env.flush();
    std::string report = errorReport(e) + "\n";
    [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, report.data(), report.size());
    return 1;
  }
}

void chainTo(Env& env, const std::string& name) {
  // Buffered output would be lost once exec replaces the process.
  env.flush();
  env.exec(name);
  throw RuntimeError(kIllegalFunctionCall, name);  // an exec never comes back
}

}  // namespace rt
