#include "runtime/program/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

namespace rt {

bool openMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken: this one, as those below are open.
    const int opened = retryingInterrupted([] { return ::open("/dev/null", O_RDWR); });
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

namespace {
int reportAndStop(Env& env, const RuntimeError& e) {
  try {
    env.flush();
  } catch (...) {
    // The screen may be what failed: the report goes to standard error all the same.
  }
  const std::string report = errorReport(e) + "\n";
  [[maybe_unused]] ssize_t n =
      retryingInterrupted([&] { return ::write(STDERR_FILENO, report.data(), report.size()); });
  return 1;
}
}  // namespace

int runProgram(Env& env, const std::function<void()>& mainRoutine) {
  if (!openMissingStandardStreams()) return 1;
  try {
    mainRoutine();
    env.flush();
    return 0;
  } catch (const std::exception& e) {
    return reportAndStop(env, runtimeErrorOf(e));
  } catch (...) {
    return reportAndStop(env, RuntimeError(kInternalError));
  }
}

void chainTo(Env& env, const std::string& name) {
  env.flush();
  env.exec(name);
  throw RuntimeError(kIllegalFunctionCall, name);  // an exec never comes back
}

}  // namespace rt
