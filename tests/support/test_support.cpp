/*
 * Lets dialogue code run inside the test against a scripted environment, and real programs run as
 * children on pipes. In FakeEnv time passes through sleepFor() alone, and a chain to another
 * program surfaces as an exception. runSession() starts its child with startOnPipes(), feeds and
 * reads it in one poll loop until both outputs end or the deadline passes, then reaps it and
 * checks the width of its lines. The rest handles scoped folders, whole files, text comparison and
 * the switches of long or random tests.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "support/screen_width.h"

namespace testing_support {

// The end of the script reads as the end of input; next_ also tells inputLeft() what was never
// read.
std::optional<char> FakeEnv::readByte() {
  if (next_ >= input_.size()) return std::nullopt;
  return input_[next_++];
}

double FakeEnv::secondsSinceMidnight() {
  // Wraps at midnight: an offset of 85400 with the clock at its initial 1000 gives 0, not 86400.
  return std::fmod(midnightOffset_ + monotonic_, 86400.0);
}

// Returns at once; the recorded lengths let a test check the pauses, and both clocks move on by
// them.
void FakeEnv::sleepFor(double seconds) {
  sleeps_.push_back(seconds);
  monotonic_ += seconds;
}

void FakeEnv::exec(const std::string& name) {
  // Throwing keeps the promise not to return, and unwinds the dialogue code up to the test that
  // catches the name.
  throw Chained{name};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "jobshare-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> temporariesOf(const std::filesystem::path& file) {
  // For DATA4 the prefix is ".DATA4.", whose second dot keeps out the files of a longer name such
  // as DATA41. `file` needs its folder in the path, since that folder is what is listed.
  const std::string prefix = "." + file.filename().string() + ".";
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) found.push_back(name);
  }
  return found;
}

ScopedCwd::ScopedCwd(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::filesystem::current_path(previous_);
}

// A file that cannot be opened gives no bytes, just as an empty one does.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

void reportFigures(const std::string& name, const std::string& figures) {
  std::cout << "[ figures  ] " << name << ": " << figures << std::endl;
}

std::filesystem::path binDir() {
  return BIN_DIR;
}

// The caller owns the three descriptors returned and must close them and reap the pid.
PipedChild startOnPipes(const std::filesystem::path& program, const std::filesystem::path& cwd) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    // Runs after the change of folder, so a relative `program` would be looked up from `cwd`.
    execl(program.c_str(), program.filename().c_str(), nullptr);
    _exit(127);
  }
  // While we held the child's ends of the output pipes open, reading them would never come to an
  // end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Writing to a child that has ended then fails with an error instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);
  return {pid, in[1], out[0], err[0]};
}

SessionResult runSession(const std::filesystem::path& program, const std::filesystem::path& cwd,
                         const std::string& input, double timeoutSeconds, bool ourScreens) {
  const PipedChild child = startOnPipes(program, cwd);
  const pid_t pid = child.pid;

  SessionResult result;
  size_t written = 0;
  int inFd = child.in;
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  // One deadline for the whole session; output arriving does not extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    // Built anew each round from the descriptors still open, so a finished one is not polled
    // again.
    pollfd fds[3];
    int n = 0;
    if (outOpen) fds[n++] = {child.out, POLLIN, 0};
    if (errOpen) fds[n++] = {child.err, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // The screen read so far is kept, and the status becomes 137 (128 + SIGKILL's 9) if the kill
      // ended the child.
      kill(pid, SIGKILL);
      break;
    }
    poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count()));
    for (int i = 0; i < n; ++i) {
      // Any event counts, not just POLLIN: a hang-up must reach the read below, whose 0 marks that
      // output as ended.
      if (!fds[i].revents) continue;
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        // Closing after the last byte gives the child its end of input; on a failed write the rest
        // of the script is dropped.
        if (w < 0 || written == input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      char buf[4096];
      ssize_t r = read(fds[i].fd, buf, sizeof buf);
      std::string& sink = fds[i].fd == child.out ? result.screen : result.errors;
      if (r > 0) {
        sink.append(buf, static_cast<size_t>(r));
      } else {
        (fds[i].fd == child.out ? outOpen : errOpen) = false;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  close(child.out);
  close(child.err);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // A line too wide is recorded as a test failure, yet the result is still returned for the
  // caller's own checks.
  for (const std::string* output : {&result.screen, &result.errors})
    for (const std::string& line :
         ourScreens ? linesWiderThanTheScreen(*output) : std::vector<std::string>())
      ADD_FAILURE() << program.filename() << " wrote a line wider than " << kScreenColumns
                    << " columns:\n"
                    << line;
  return result;
}

std::string asOneLine(std::string text) {
  // Stopping one short of the end spares a final line end; writing i + 1 keeps an empty text from
  // wrapping below zero.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n') text[i] = ' ';
  return text;
}

std::string asOnTheScreen(const std::string& text) {
  constexpr size_t kColumns = 80;
  std::string screen;
  size_t from = 0;
  while (from < text.size()) {
    // A last line without a line end runs to the end of the text, and gets none added below.
    const size_t end = std::min(text.find('\n', from), text.size());
    std::string_view line(text.data() + from, end - from);
    while (line.size() > kColumns) {
      // Looking from index 80 lets a word that ends exactly at column 80 stay. With the last blank
      // at index 75, the line keeps 75 characters and the next starts at index 76 or later.
      size_t cut = line[kColumns] == ' ' ? kColumns : line.rfind(' ', kColumns);
      // A cut at 0 would take nothing off the line and loop for ever.
      if (cut == std::string_view::npos || cut == 0) cut = kColumns;
      screen.append(line.substr(0, cut)).append("\n");
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    screen.append(line);
    if (end < text.size()) screen += '\n';
    from = end + 1;
  }
  return screen;
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Moving on by one character counts overlaps: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool longVariant() {
  const char* value = std::getenv("JOBSHARE_LONG");
  return value != nullptr && std::string(value) == "1";
}

std::uint64_t firstSeed() {
  const char* value = std::getenv("JOBSHARE_SEED");
  // A value that does not begin with a number gives seed 0, not the fixed seed.
  return value ? std::strtoull(value, nullptr, 10) : 20261222;
}

}  // namespace testing_support
