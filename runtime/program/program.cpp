#include "runtime/program/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "runtime/errors/runtime_error.h"

namespace rt {

bool openMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is taken: this one, as those below are open.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

int runProgram(Env& env, const std::function<void()>& mainRoutine) {
  if (!openMissingStandardStreams()) return 1;
  // Under a file-size limit a write past it fails (EFBIG), to be reported and
  // cut back like a full disk, instead of ending the program mid-record.
  ::signal(SIGXFSZ, SIG_IGN);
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
  env.flush();
  env.exec(name);
  throw RuntimeError(kIllegalFunctionCall, name);  // an exec never comes back
}

}  // namespace rt
