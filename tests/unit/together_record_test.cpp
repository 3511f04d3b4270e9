// The record of files put in place together names its files by their names
// alone; a step killed at any call is finished from it, also where one of the
// files is a link (of ours) that leads into another folder.
#include "runtime/changes/together_record.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/changes/files_together.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

TEST(TogetherRecord, AStepKilledAtAnyCallIsFinishedThroughALinkToo) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  fs::create_directory("out");
  fs::create_directory("elsewhere");
  const std::vector<std::string> paths{"out/ONE", "out/TWO"};
  const std::string record = "out/.STEP";
  int kills = 0;
  for (int passing = 0;; ++passing) {
    writeText("out/ONE", "old one");
    writeText("elsewhere/two", "old two");
    fs::remove("out/TWO");
    fs::create_symlink("../elsewhere/two", "out/TWO");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      EndingCall ending(passing);
      try {
        rt::replaceTogether(record, paths, std::vector<std::string>{"new one", "new two"});
      } catch (const rt::RuntimeError&) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == kEndedAtCall) << passing;
    // Names only: what the record says holds no path.
    if (fs::exists(record)) {
      EXPECT_EQ(readText(record).find('/'), std::string::npos);
    }
    EXPECT_TRUE(rt::finishTogether(record, paths));
    const std::string one = readText("out/ONE"), two = readText("elsewhere/two");
    EXPECT_TRUE((one == "old one" && two == "old two") || (one == "new one" && two == "new two"))
        << "killed at call " << passing << ": " << one << ", " << two;
    EXPECT_TRUE(fs::is_symlink("out/TWO"));
    EXPECT_FALSE(fs::exists(record));
    if (code == 0) break;
    ++kills;
  }
  EXPECT_GT(kills, 10);
}

}  // namespace
