#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <string_view>

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/env.h"

namespace rt {
namespace {

// The terminal settings to put back while echo is off, and the quiet ones to
// put in place again after a stop. Kept at file scope so that the signal
// handlers can reach them.
struct termios savedTerminal;
struct termios quietTerminal;
volatile sig_atomic_t echoIsOff = 0;

void restoreTerminal() {
  if (echoIsOff) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    echoIsOff = 0;
  }
}

void setAction(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // the read of the reply goes on after a stop
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Ended by a signal while the secret is being typed: the digits typed but not
// entered are dropped, so that they do not land on the shell's next line.
extern "C" void restoreAndReraise(int sig) {
  if (echoIsOff) tcflush(STDIN_FILENO, TCIFLUSH);
  restoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Stopped (Ctrl-Z) while echo is off: the shell gets its terminal back as it
// was, and when the program is continued, echo is off again.
extern "C" void restoreStopAndQuietAgain(int sig) {
  const int savedErrno = errno;
  restoreTerminal();
  signal(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);  // stops here until continued
  setAction(sig, restoreStopAndQuietAgain);
  echoIsOff = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal);
  errno = savedErrno;
}

const int kFatalSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

class RealEnv final : public Env {
 public:
  RealEnv() { std::atexit(restoreTerminal); }

  std::optional<char> readByte() override {
    char c;
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, &c, 1);
      if (n == 1) return c;
      if (n == 0) return std::nullopt;
      if (errno != EINTR) throw RuntimeError(kDeviceIoError);
    }
  }

  void write(std::string_view text) override { pending_.append(text); }

  void flush() override {
    writeAll(STDOUT_FILENO, pending_);
    pending_.clear();
  }

  void writeError(std::string_view text) override {
    flush();
    writeAll(STDERR_FILENO, text);
  }

  // Standard output is the same for the whole run: asked once, not at every
  // clear screen.
  bool outputIsTerminal() override {
    if (!outputIsTerminal_) outputIsTerminal_ = isatty(STDOUT_FILENO) == 1;
    return *outputIsTerminal_;
  }
  bool inputIsTerminal() override { return isatty(STDIN_FILENO) == 1; }

  void setEcho(bool on) override {
    if (!inputIsTerminal()) return;
    if (!on && !echoIsOff) {
      if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
      quietTerminal = savedTerminal;
      quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quietTerminal.c_lflag |= ECHONL;
      for (int sig : kFatalSignals) setAction(sig, restoreAndReraise);
      setAction(SIGTSTP, restoreStopAndQuietAgain);
      echoIsOff = 1;
      tcsetattr(STDIN_FILENO, TCSAFLUSH, &quietTerminal);
    } else if (on && echoIsOff) {
      restoreTerminal();
      for (int sig : kFatalSignals) signal(sig, SIG_DFL);
      signal(SIGTSTP, SIG_DFL);
    }
  }

  double monotonicSeconds() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }

  double secondsSinceMidnight() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm local;
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(ts.tv_nsec) / 1e9;
  }

  void sleepFor(double seconds) override {
    if (seconds <= 0) return;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }

  [[noreturn]] void exec(const std::string& name) override {
    flush();
    restoreTerminal();
    // readlink, not std::filesystem: that library alone would double the
    // size of every program and the work of starting it.
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof self)
      throw RuntimeError(kFileNotFound, name);
    std::string_view folder(self, static_cast<size_t>(length));
    std::string path = std::string(folder.substr(0, folder.rfind('/') + 1)) + name;
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    throwErrno(errno, name);
  }

 private:
  static void writeAll(int fd, std::string_view rest) {
    while (!rest.empty()) {
      ssize_t n = ::write(fd, rest.data(), rest.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        break;  // a closed screen cannot be reported on the screen
      }
      rest.remove_prefix(static_cast<size_t>(n));
    }
  }

  std::string pending_;
  std::optional<bool> outputIsTerminal_;
};

}  // namespace

Env& realEnv() {
  static RealEnv env;
  return env;
}

}  // namespace rt
