#include "runtime/program/program.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>

#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

namespace rt {

bool openMissingStandardStreams() {
  // One call looks at all three: a closed descriptor comes back POLLNVAL.
  pollfd streams[3] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  if (retryingInterrupted([&] { return ::poll(streams, 3, 0); }) < 0) return false;
  for (const pollfd& stream : streams) {
    if ((stream.revents & POLLNVAL) == 0) continue;
    // The lowest free descriptor is taken: this one, as those below are open.
    const int opened = retryingInterrupted([] { return ::open("/dev/null", O_RDWR); });
    if (opened != stream.fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  return true;
}

namespace {

// Every line a program writes fits an 80-column screen: a report that names a
// long file goes on with the file on lines of its own, broken where it must.
std::string reportWithinScreen(const std::string& report) {
  constexpr size_t kWidth = 80;
  if (report.size() <= kWidth) return report + "\n";
  const size_t in = report.find(" IN ");
  std::string lines;
  std::string_view rest = report;
  if (in != std::string::npos && in + 3 <= kWidth) {
    lines = report.substr(0, in + 3) + "\n";
    rest.remove_prefix(in + 4);
  }
  while (!rest.empty()) {
    // Bytes are at least as many as columns; a UTF-8 character stays whole.
    size_t cut = std::min(kWidth, rest.size());
    while (cut > 1 && cut < rest.size() && (static_cast<unsigned char>(rest[cut]) & 0xC0u) == 0x80u)
      --cut;
    lines += std::string(rest.substr(0, cut)) + "\n";
    rest.remove_prefix(cut);
  }
  return lines;
}

int reportAndStop(Env& env, const RuntimeError& e) {
  try {
    env.flush();
  } catch (...) {
    // The screen may be what failed: the report goes to standard error all the same.
  }
  const std::string report = reportWithinScreen(errorReport(e));
  [[maybe_unused]] ssize_t n =
      retryingInterrupted([&] { return ::write(STDERR_FILENO, report.data(), report.size()); });
  return 1;
}

}  // namespace

int runProgram(Env& env, const std::function<void()>& mainRoutine) {
  if (!openMissingStandardStreams()) return 1;
  // A file-size limit is then a write refused (EFBIG), reported like a full
  // disk with what was written cut back or removed, not a death mid-write.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    mainRoutine();
    env.flush();
    return 0;
  } catch (const RuntimeError& e) {
    return reportAndStop(env, e);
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
