#pragma once
// Shared fixtures: a fake environment for dialogue code, a temporary directory
// for real files, and a runner that pipes a script into a real program.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/env.h"

namespace testing_support {

// A scripted keyboard, a captured screen and a clock that moves only when the
// program sleeps.
class FakeEnv : public rt::Env {
 public:
  explicit FakeEnv(std::string input = {}) : input_(std::move(input)) {}

  std::optional<char> readByte() override;
  void write(std::string_view text) override { screen_.append(text); }
  void writeError(std::string_view text) override { errors_.append(text); }
  void flush() override {}
  bool outputIsTerminal() override { return terminal_; }
  bool inputIsTerminal() override { return terminal_; }
  void setEcho(bool on) override { echoChanges_.push_back(on); }
  double monotonicSeconds() override { return monotonic_; }
  double secondsSinceMidnight() override;
  void sleepFor(double seconds) override;
  [[noreturn]] void exec(const std::string& name) override;

  const std::string& screen() const { return screen_; }
  const std::string& errors() const { return errors_; }
  size_t inputLeft() const { return input_.size() - next_; }
  std::vector<bool> echoChanges_;
  std::vector<double> sleeps_;
  bool terminal_ = false;
  double monotonic_ = 1000.0;
  double midnightOffset_ = 0;  // wall clock = (midnightOffset_ + monotonic_) mod 86400

 private:
  std::string input_;
  size_t next_ = 0;
  std::string screen_;
  std::string errors_;
};

// Thrown by FakeEnv::exec in place of starting a program.
struct Chained {
  std::string program;
};

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Changes the current directory for the length of a scope.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path previous_;
};

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::string readText(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

// The new files that saves of `file` left beside it (".NAME." and letters).
std::vector<std::string> temporariesOf(const std::filesystem::path& file);

struct SessionResult {
  std::string screen;  // standard output
  std::string errors;  // standard error
  int status = -1;     // exit status, or 128 + signal
};

// Runs `f` and gives the code of the run-time error it raises (0 for none).
template <class F>
int errorCodeOf(F f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.code();
  }
  return 0;
}

// A figure a test measured, printed for the record on a line of its own that
// begins "[ figures  ] NAME: ", where scripts/test.sh finds it for its summary.
void reportFigures(const std::string& name, const std::string& figures);

// The lines of `text` joined by blanks, as they were before being broken to
// fit the screen; the last line end stays.
std::string asOneLine(std::string text);

// Each line of `text` (plain ASCII) as a program prints it to fit the screen:
// broken at the last blank that lets a line fit 80 columns, and a part without
// a blank (a long folder name) cut at the 80th column. For messages that name
// a temporary folder, whose length is the test run's own.
std::string asOnTheScreen(const std::string& text);

// The start of the message of a test skipped because this machine lacks what
// a whole area of tests needs (a browser, a parser, tmux): scripts/test.sh
// lists such skips in its summary, and fails under CI, where every area must
// run.
inline constexpr const char* kAreaNotTested = "AREA NOT TESTED HERE: ";

// How often `part` occurs in `text` (occurrences may overlap).
size_t occurrences(const std::string& text, const std::string& part);

// The switches of the tests that run long or at random: JOBSHARE_LONG=1 asks
// for the long variants, JOBSHARE_SEED=N sets the first seed of the random
// choices (else a fixed one, so that every run is the same).
bool longVariant();
std::uint64_t firstSeed();

// The directory where the programs were built.
std::filesystem::path binDir();

// A program started on pipes: its pid and our ends of its standard input,
// output and error.
struct PipedChild {
  int pid = -1;
  int in = -1, out = -1, err = -1;
};
PipedChild startOnPipes(const std::filesystem::path& program, const std::filesystem::path& cwd);

// Runs `program` (a path) in `cwd` with `input` on its standard input; gives up
// after `timeoutSeconds` and kills it. Every line it writes must fit the
// screen, unless `ourScreens` is false: a tool of the tests' own (a parser, a
// browser) that reads back what the programs wrote.
SessionResult runSession(const std::filesystem::path& program, const std::filesystem::path& cwd,
                         const std::string& input, double timeoutSeconds = 30,
                         bool ourScreens = true);

}  // namespace testing_support
