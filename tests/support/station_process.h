#pragma once
// A program started in a folder as a station would run it, for tests of
// several stations at once: its input a pipe kept open until closeInput(), its
// output and errors to one file, optionally as another user.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class Station {
 public:
  // `args`: the program's path, then its arguments. `asUser`: the uid (and
  // gid) the program runs as, privileges dropped in the child before it starts.
  Station(const std::filesystem::path& dir, const std::vector<std::string>& args,
          const std::string& input, std::optional<uid_t> asUser = std::nullopt);
  ~Station();
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  void give(const std::string& input);
  void closeInput();
  std::string screen() const;
  // Waits until the screen shows `text`; false after `seconds` without it.
  bool shows(const std::string& text, double seconds) const;
  // Its exit status (128 + the signal where one ended it), waiting for its end.
  int wait();
  // The same, false where it is still running after `seconds`.
  bool endsWithin(double seconds, int& status);
  void killNow();
  void signal(int number);
  bool running();

 private:
  static inline int count_ = 0;
  std::filesystem::path out_;
  pid_t pid_ = -1;
  int in_ = -1;
  int lastStatus_ = -1;  // found by running() once it ended
};

}  // namespace testing_support
