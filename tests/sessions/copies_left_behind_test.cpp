// What killed copies leave behind, and names planted ahead: the hidden work
// folder of a copy whose process is gone is removed by the next copy on the
// same machine, never another machine's, a live one's or another user's; and
// a copy never waits for the names of the seconds to come.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "programs/setup/data_set_copies.h"
#include "runtime/changes/work_folder.h"
#include "runtime/terminal/console.h"
#include "support/failing_calls.h"
#include "support/programs_fixture.h"
#include "support/two_data_sets.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

std::vector<std::string> hiddenNamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

pid_t aProcessNumberThatIsGone() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// This machine's work folder name for process `pid`.
std::string workFolderOf(pid_t pid) {
  std::string name = rt::workFolderName();
  const std::string mine = "-" + std::to_string(getpid()) + ".PART";
  return name.substr(0, name.size() - mine.size()) + "-" + std::to_string(pid) + ".PART";
}

class LeftBehind : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
};

TEST_F(LeftBehind, AKilledCopysWorkFolderGoesWithTheNextCopyOnTheSameMachine) {
  const pid_t gone = aProcessNumberThatIsGone();
  const std::string dead = workFolderOf(gone);
  fs::create_directory(dir_ / dead);
  writeText(dir_ / dead / "HISTORY.CSV", "a whole history\n");
  // Kept: a live process's, another machine's, one that cannot say its
  // machine, a link in the pattern.
  const std::vector<std::string> kept{workFolderOf(1),
                                      ".BACKUP-0123456789ab-1-" + std::to_string(gone) + ".PART",
                                      ".BACKUP-" + std::to_string(gone) + ".PART"};
  for (const std::string& name : kept) fs::create_directory(dir_ / name);
  const std::string link = workFolderOf(aProcessNumberThatIsGone());
  fs::create_directory_symlink(dir_ / kept[0], dir_ / link);
  std::vector<std::string> left = kept;
  left.push_back(link);
  if (geteuid() == 0) {
    const std::string others = workFolderOf(aProcessNumberThatIsGone());
    fs::create_directory(dir_ / others);
    ASSERT_EQ(chown((dir_ / others).c_str(), 4242, 4242), 0);
    left.push_back(others);
  }
  std::sort(left.begin(), left.end());

  SessionResult r = runCommand("./SETUP --backup");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(hiddenNamesIn(dir_.path()), left);
}

// A copy killed at any call of the file layer leaves nothing that the next
// copy does not remove.
TEST(LeftBehindByKills, NoKilledCopyLeavesAWorkFolderForGood) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  makeTwoDataSets(dir.path(), dir / "COPY");
  FakeEnv env;
  rt::Console console(env);
  int kills = 0, leftThen = 0;
  for (int passing = 0;; passing += 7) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      EndingCall ending(passing);
      try {
        setup::keepCopy(console);
      } catch (const rt::RuntimeError&) {
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) break;
    ASSERT_EQ(WEXITSTATUS(status), kEndedAtCall);
    ++kills;
    if (!hiddenNamesIn(dir.path()).empty()) ++leftThen;
    setup::keepCopy(console);
    EXPECT_EQ(hiddenNamesIn(dir.path()), std::vector<std::string>{}) << "killed at " << passing;
  }
  EXPECT_GT(leftThen, 3);
  reportFigures("LeftBehindByKills", std::to_string(kills) + " copies killed, " +
                                         std::to_string(leftThen) +
                                         " leaving a work folder, all removed by the next copy");
}

// Another member plants the names of the next 40 seconds: the copy takes a
// name of its own second at once.
TEST_F(LeftBehind, NamesPlantedAheadHoldNoCopyUp) {
  SessionResult r = runCommand(
      "for i in $(seq 0 40); do mkdir BACKUP-$(date -d \"+$i sec\" +%Y-%m-%d-%H%M%S); done; "
      "date +%Y-%m-%d-%H%M%S > before");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string before = "BACKUP-" + readText(dir_ / "before").substr(0, 17);
  r = runCommand("./SETUP --backup && date +%Y-%m-%d-%H%M%S > after");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string after = "BACKUP-" + readText(dir_ / "after").substr(0, 17);
  // The folder's name as the screen gives it, its line breaks dropped: a
  // long temporary folder breaks it where the line is full.
  std::string screen = r.screen;
  std::erase(screen, '\n');
  const size_t at = screen.find("/BACKUP-");
  ASSERT_NE(at, std::string::npos) << r.screen;
  const std::string made = screen.substr(at + 1, screen.find('.', at) - at - 1);
  EXPECT_EQ(r.screen,
            asOnTheScreen("A COPY OF THE DATA SET IS KEPT IN " + (dir_ / made).string() + ".\n"));
  EXPECT_GE(made.substr(0, 24), before) << made;
  EXPECT_LE(made.substr(0, 24), after) << made;
  EXPECT_TRUE(fs::exists(dir_ / made / "COPY.WHOLE")) << made;
}

}  // namespace
