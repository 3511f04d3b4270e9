// The security question on a real terminal (a pseudo-terminal): the number is
// never shown, neither after the program was stopped and continued (Ctrl-Z,
// fg) nor on the shell's line after a signal ended it; and a terminal that
// fails in the middle of a reply is an input error, not a shorter reply.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

// A shell on a new pseudo-terminal, started in the fixture's folder.
class TerminalShell {
 public:
  TerminalShell(const std::filesystem::path& dir, const std::string& script) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      execl("/bin/bash", "bash", "--norc", "--noprofile", "-c", script.c_str(), nullptr);
      _exit(127);
    }
  }
  ~TerminalShell() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }
  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads the terminal until `text` appears after what was already waited for.
  bool waitFor(const std::string& text, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (screen_.find(text, waited_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        char chunk[512];
        ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) return false;
        screen_.append(chunk, static_cast<size_t>(n));
      }
    }
    waited_ = screen_.find(text, waited_) + text.size();
    return true;
  }
  // The rest of the line after `text`, once it has come (carriage return dropped).
  std::string lineAfter(const std::string& text) {
    if (!waitFor(text)) return "(not seen: " + text + ")";
    const size_t start = waited_;
    if (!waitFor("\n")) return "(no line end)";
    std::string line = screen_.substr(start, waited_ - 1 - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  // Waits until the terminal has the modes of the secret question (no echo,
  // each key handed over): the program has it in the foreground and reads.
  bool waitForTheQuestionsModes(double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
      struct termios modes {};
      if (tcgetattr(master_, &modes) == 0 && (modes.c_lflag & (ECHO | ICANON)) == 0) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The terminal's output since the mark.
  std::string since(size_t mark) const { return screen_.substr(mark); }
  size_t mark() const { return waited_; }

 private:
  int pid_ = -1;
  int master_ = -1;
  std::string screen_;
  size_t waited_ = 0;
};

class PlannerTerminal : public PlannerSession {};

// The bytes the process has read so far (rchar of /proc/PID/io), -1 where
// it cannot be told.
long bytesReadBy(pid_t pid) {
  const std::string io = readText("/proc/" + std::to_string(pid) + "/io");
  const size_t at = io.find("rchar: ");
  return at == std::string::npos ? -1 : std::stol(io.substr(at + 7));
}

// Waits until the process has read `count` bytes more than `before`.
bool waitUntilRead(pid_t pid, long before, long count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (bytesReadBy(pid) < before + count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Ctrl-Z at the security question gives the shell its echoing terminal back;
// fg puts echo off again before the number is typed on.
TEST_F(PlannerTerminal, AfterStopAndContinueTheNumberIsStillNotShown) {
  TerminalShell shell(dir_.path(),
                      "set -m; ./PLANNER; echo \"STOPPED WITH $(stty -a | grep -Eo '(^| )-?echo( "
                      "|$)' | head -n 1)\"; fg >/dev/null");
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.waitFor(kSecurityQuestion));
  shell.type("47\x1a");  // Ctrl-Z: the terminal drops the digits typed so far
  EXPECT_EQ(shell.lineAfter("STOPPED WITH "), " echo ") << "echo on for the shell";
  ASSERT_TRUE(shell.waitForTheQuestionsModes()) << "fg continues it";
  const size_t afterFg = shell.mark();
  shell.type("4711\r");
  ASSERT_TRUE(shell.waitFor("WHICH TASK DO YOU WISH TO DO:")) << shell.since(0);
  EXPECT_EQ(shell.since(afterFg).find("4711"), std::string::npos) << shell.since(afterFg);
  shell.type("1\r0\r");
  EXPECT_TRUE(shell.waitFor("STARTED START"));
}

// The program edits the reply as the terminal would (erase, kill the line),
// shows nothing of it, and ends its line on the screen as the terminal's echo
// of the line end did.
TEST_F(PlannerTerminal, TheReplyIsEditedAsOnTheTerminalAndEndsItsLineAsBefore) {
  TerminalShell shell(dir_.path(), "stty erase '^?' kill '^U' werase '^W'; ./PLANNER");
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(shell.waitFor(kSecurityQuestion));
  const size_t asked = shell.mark();
  shell.type(
      "99 12\x17"
      "12\x15"
      "4712\x7f"
      "1\r");  // word erase, kill, erase
  ASSERT_TRUE(shell.waitFor("WHICH TASK DO YOU WISH TO DO:")) << shell.since(0);
  EXPECT_EQ(shell.since(asked).rfind("\r\n\x1b[H\x1b[2J", 0), 0u) << shell.since(asked);
  EXPECT_EQ(shell.since(asked).find("47"), std::string::npos);
  shell.type("1\r0\r");
  EXPECT_TRUE(shell.waitFor("STARTED START"));
}

// Ended by any signal, even one that cannot be caught, with digits typed but
// not entered: the program has taken each key as it came, so nothing is left
// for the shell's next read. The test waits for the program to have read the
// digits and for the shell to have seen it end, never for a time.
TEST_F(PlannerTerminal, DigitsTypedBeforeASignalDoNotReachTheShell) {
  for (int sig : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalShell shell(dir_.path(),
                        "./PLANNER </dev/tty & echo \"PLANNER $!\"; wait; stty sane; echo ENDED; "
                        "IFS= read -r rest; echo \"REST[$rest]\"");
    ASSERT_TRUE(shell.started());
    const pid_t planner = std::stoi("0" + shell.lineAfter("PLANNER "));
    ASSERT_GT(planner, 0);
    ASSERT_TRUE(shell.waitFor(kSecurityQuestion));
    const long before = bytesReadBy(planner);
    ASSERT_GE(before, 0);
    shell.type("47");
    ASSERT_TRUE(waitUntilRead(planner, before, 2)) << "the digits were not taken as typed";
    ASSERT_EQ(kill(planner, sig), 0);
    ASSERT_TRUE(shell.waitFor("ENDED"));
    shell.type("\r");
    EXPECT_EQ(shell.lineAfter("REST["), "]");
  }
}

// Stopped by any stop signal, from the keyboard or from outside, with digits
// typed: they are dropped, the shell has the terminal as it was found, and
// after fg the reply is typed afresh, unseen, and the terminal left as found.
TEST_F(PlannerTerminal, AStopSignalLeavesNothingTypedAndTheTerminalAsFound) {
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(sig));
    TerminalShell shell(dir_.path(),
                        "set -m; echo \"BEGAN $(stty -g)\"; ./PLANNER & echo \"PLANNER $!\"; "
                        "fg >/dev/null; echo \"STOPPED $(stty -g)\"; IFS= read -r rest; "
                        "echo \"REST[$rest]\"; fg >/dev/null; echo \"ENDED $(stty -g)\"");
    ASSERT_TRUE(shell.started());
    const std::string found = shell.lineAfter("BEGAN ");
    const pid_t planner = std::stoi("0" + shell.lineAfter("PLANNER "));
    ASSERT_GT(planner, 0);
    ASSERT_TRUE(shell.waitFor(kSecurityQuestion)) << shell.since(0);
    ASSERT_TRUE(shell.waitForTheQuestionsModes()) << "fg brings it to the foreground";
    const long before = bytesReadBy(planner);
    ASSERT_GE(before, 0);
    shell.type("47");
    ASSERT_TRUE(waitUntilRead(planner, before, 2)) << "the digits were not taken as typed";
    ASSERT_EQ(kill(planner, sig), 0);
    EXPECT_EQ(shell.lineAfter("STOPPED "), found);
    shell.type("\r");
    EXPECT_EQ(shell.lineAfter("REST["), "]");
    ASSERT_TRUE(shell.waitForTheQuestionsModes()) << "fg continues it";
    const size_t afterFg = shell.mark();
    shell.type("4711\r");
    ASSERT_TRUE(shell.waitFor("WHICH TASK DO YOU WISH TO DO:")) << shell.since(0);
    EXPECT_EQ(shell.since(afterFg).find("4711"), std::string::npos) << shell.since(afterFg);
    shell.type("1\r0\r");
    EXPECT_EQ(shell.lineAfter("ENDED "), found);
    kill(planner, SIGKILL);
  }
}

// Started in the background, where the shell's own modes are in place (no
// whole lines, RETURN not a line end), and brought to the foreground: the
// reply ends with RETURN, is not shown, and the terminal is left as found.
TEST_F(PlannerTerminal, StartedInTheBackgroundTheReplyEndsWithReturnAfterFg) {
  TerminalShell shell(dir_.path(),
                      "set -m; found=$(stty -g); echo \"BEGAN $found\"; stty -icrnl -icanon; "
                      "./PLANNER & sleep 0.5; stty \"$found\"; fg >/dev/null; "
                      "echo \"ENDED $(stty -g)\"");
  ASSERT_TRUE(shell.started());
  const std::string found = shell.lineAfter("BEGAN ");
  ASSERT_TRUE(shell.waitFor(kSecurityQuestion));
  ASSERT_TRUE(shell.waitForTheQuestionsModes()) << "fg brings it to the foreground";
  const size_t afterFg = shell.mark();
  shell.type("4711\r");
  ASSERT_TRUE(shell.waitFor("WHICH TASK DO YOU WISH TO DO:", 5)) << shell.since(0);
  EXPECT_EQ(shell.since(afterFg).find("4711"), std::string::npos) << shell.since(afterFg);
  shell.type("1\r0\r");
  EXPECT_EQ(shell.lineAfter("ENDED "), found);
}

// The terminal goes away after two digits of the reply: that is an input
// error (57), not the reply "47".
TEST_F(PlannerTerminal, AnInputErrorInTheMiddleOfAReplyIsError57) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  struct termios raw {};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);  // every byte is delivered as it comes
  tcsetattr(slave, TCSANOW, &raw);
  const std::string out = (dir_ / "screen").string(), err = (dir_ / "errors").string();
  const pid_t pid = fork();
  if (pid == 0) {
    // Not the controlling terminal: its end is an error, not a hangup signal.
    close(master);
    dup2(slave, STDIN_FILENO);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT, 0600), STDOUT_FILENO);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT, 0600), STDERR_FILENO);
    if (chdir(dir_.path().c_str()) != 0) _exit(126);
    execl("./PLANNER", "PLANNER", nullptr);
    _exit(127);
  }
  close(slave);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (readText(out).find(kSecurityQuestion) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // A terminal that is not the program's controlling one gets the modes the
  // reply needs too: no echo, each key handed over as typed, the signal keys
  // and RETURN as a line end, though it was raw.
  struct termios asked {};
  ASSERT_EQ(tcgetattr(master, &asked), 0);
  EXPECT_EQ(asked.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(asked.c_lflag & ISIG, 0u);
  EXPECT_NE(asked.c_iflag & ICRNL, 0u);
  EXPECT_EQ(asked.c_cc[VMIN], 1);
  const long before = bytesReadBy(pid);
  ASSERT_EQ(write(master, "47", 2), 2);
  EXPECT_TRUE(waitUntilRead(pid, before, 2)) << "the digits were not taken as typed";
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(readText(err), "?DEVICE I/O ERROR (ERROR 57)\n");
  EXPECT_EQ(readText(out), kSecurityQuestion);
}

}  // namespace
