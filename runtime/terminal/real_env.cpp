#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <string_view>

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/env.h"
#include "runtime/terminal/secret_line.h"

namespace rt {
namespace {

// The secret prompt's hold on the terminal, at file scope so that the signal
// handlers reach it. While a secret is wanted, the terminal has the modes the
// reply needs whenever this program has it in the foreground, and the modes
// it was found with whenever it stops, ends or is sent to the background.
// Only the foreground process group may change the terminal: in the
// background its modes are the shell's and are left alone (a change from there
// would stop the program, or alter the shell's terminal).
struct termios foundTerminal;
volatile sig_atomic_t secretWanted = 0;
volatile sig_atomic_t terminalFound = 0;  // foundTerminal holds the modes found
volatile sig_atomic_t quietInPlace = 0;
// Set where a stop or a signal dropped the reply typed so far, which the
// program holds itself: the next key read starts it afresh.
volatile sig_atomic_t secretDropped = 0;

// A terminal that is not this program's controlling one has no job control
// over it (tcgetpgrp fails): the program may always change that one.
bool inForeground() {
  const pid_t group = tcgetpgrp(STDIN_FILENO);
  return group == -1 || group == getpgrp();
}

// The modes found, with what a secret reply needs whatever they were: no
// echo, each key handed over as it is typed (the program edits the line, so
// that nothing typed waits in the terminal for the shell if the program is
// killed), RETURN as a line end, the signal keys. Set each time the reading
// starts or goes on after a stop: a shell may leave its own modes in place
// for a program started in the background.
void quietIfInForeground() {
  if (!secretWanted || !inForeground()) return;
  if (!terminalFound) {
    if (tcgetattr(STDIN_FILENO, &foundTerminal) != 0) return;
    terminalFound = 1;
  }
  struct termios quiet = foundTerminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  quiet.c_lflag |= ISIG;
  quiet.c_cc[VMIN] = 1;
  quiet.c_cc[VTIME] = 0;
  quiet.c_iflag |= ICRNL;
  quiet.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  // Typed ahead of the question, nothing counts as the reply.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0) quietInPlace = 1;
}

void putBackTerminal() {
  if (quietInPlace && inForeground()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &foundTerminal);
    quietInPlace = 0;
  }
}

// The secret as far as it was typed is dropped, so that it does not land on
// the shell's next line, and the terminal goes back as it was found.
void dropTheSecretTyped() {
  if (secretWanted && inForeground()) tcflush(STDIN_FILENO, TCIFLUSH);
  secretDropped = 1;
  putBackTerminal();
}

// The terminal's editing keys as found, for the program's own editing.
LineKeys keysFound() {
  LineKeys keys;
  if (!terminalFound) return keys;
  auto key = [](cc_t value) { return value == _POSIX_VDISABLE ? -1 : static_cast<int>(value); };
  keys.erase = key(foundTerminal.c_cc[VERASE]);
  keys.kill = key(foundTerminal.c_cc[VKILL]);
  if (foundTerminal.c_lflag & IEXTEN) keys.wordErase = key(foundTerminal.c_cc[VWERASE]);
  keys.endOfInput = key(foundTerminal.c_cc[VEOF]);
  return keys;
}

// The line end of the secret reply on the screen, where the terminal's echo
// of it stood: written to the terminal itself, as an echo goes, even where
// standard input was opened for reading only.
void showLineEnd() {
  if (::write(STDIN_FILENO, "\n", 1) == 1) return;
  const int terminal = ::open("/proc/self/fd/0", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) return;
  while (::write(terminal, "\n", 1) < 0 && errno == EINTR) {
  }
  ::close(terminal);
}

void restoreTerminal() {
  putBackTerminal();
}

void setAction(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // the read of the reply goes on after a stop
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

extern "C" void dropSecretAndReraise(int sig) {
  dropTheSecretTyped();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Stopped (Ctrl-Z, or a stop signal from outside or from the background):
// the shell gets its terminal back as it was, and when the program goes on
// in the foreground the reply's modes are set again.
extern "C" void dropSecretStopAndQuietAgain(int sig) {
  const int savedErrno = errno;
  dropTheSecretTyped();
  signal(sig, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(sig);  // stops here until continued
  setAction(sig, dropSecretStopAndQuietAgain);
  quietIfInForeground();
  errno = savedErrno;
}

// Continued after a stop that could not be caught (SIGSTOP), or brought to
// the foreground: the reply's modes again.
extern "C" void quietAgain(int) {
  const int savedErrno = errno;
  quietIfInForeground();
  errno = savedErrno;
}

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
const int kStopSignals[] = {SIGTSTP, SIGTTOU, SIGTTIN};

// What each signal did before the secret was asked for, to go back to after.
struct sigaction before[NSIG];

// Catches `sig`, unless it was ignored (a program run with nohup, or in the
// background of a shell without job control, ignores some): it stays so.
void catchWhileSecretWanted(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, &before[sig]);
  if (before[sig].sa_handler == SIG_IGN) sigaction(sig, &before[sig], nullptr);
}

class RealEnv final : public Env {
 public:
  RealEnv() { std::atexit(restoreTerminal); }

  std::optional<char> readByte() override {
    if (secretWanted) return readSecretByte();
    return readKey();
  }

  // The secret reply: each key taken from the terminal as it is typed and
  // edited here; the reader gets the line when RETURN ends it.
  std::optional<char> readSecretByte() {
    while (ready_.empty()) {
      awaitTheQuestionsModes();
      std::optional<char> key = readKey();
      if (secretDropped) {
        secretDropped = 0;
        secret_.drop();
      }
      switch (key ? secret_.take(*key, keysFound()) : secret_.end()) {
        case SecretLine::Step::More:
          break;
        case SecretLine::Step::Line:
          ready_ = secret_.taken();
          if (quietInPlace) showLineEnd();
          break;
        case SecretLine::Step::Part:
          ready_ = secret_.taken();
          break;
        case SecretLine::Step::EndOfInput:
          return std::nullopt;
      }
    }
    const char c = ready_.front();
    ready_.erase(0, 1);
    return c;
  }

  // A program asked from the background reads in the foreground once the
  // shell's fg has given it the terminal, and a job that was running when it
  // was brought there gets no signal to say so: until the reply's modes are in
  // place, the terminal is looked at again every fifth of a second while no
  // key is there, so that no key of the secret is read, or echoed, before.
  void awaitTheQuestionsModes() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!quietInPlace) {
      quietIfInForeground();
      if (quietInPlace) return;
      const int ready = ::poll(&input, 1, 200);
      if (ready > 0 || (ready < 0 && errno != EINTR)) return;
    }
  }

  std::optional<char> readKey() {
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
    if (!on) {
      if (!secretWanted) {
        secret_.drop();
        ready_.clear();
        for (int sig : kEndingSignals) catchWhileSecretWanted(sig, dropSecretAndReraise);
        for (int sig : kStopSignals) catchWhileSecretWanted(sig, dropSecretStopAndQuietAgain);
        catchWhileSecretWanted(SIGCONT, quietAgain);
        secretWanted = 1;
      }
      // In the background, the first read stops the program; it sets the
      // modes when it is continued in the foreground.
      quietIfInForeground();
    } else if (secretWanted) {
      putBackTerminal();
      secretWanted = 0;
      terminalFound = 0;
      for (int sig : kEndingSignals) sigaction(sig, &before[sig], nullptr);
      for (int sig : kStopSignals) sigaction(sig, &before[sig], nullptr);
      sigaction(SIGCONT, &before[SIGCONT], nullptr);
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
  SecretLine secret_;
  std::string ready_;  // the secret line, for the reader
};

}  // namespace

Env& realEnv() {
  static RealEnv env;
  return env;
}

}  // namespace rt
