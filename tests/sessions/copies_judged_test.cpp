// `--keep N` removes only copies that prove themselves whole copies made by
// SETUP: never one another member forged, one changed since it was made, one
// dated later than now, nor one whose folder cannot be read (kept, reported,
// status 1).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "programs/setup/data_set_copies.h"
#include "programs/setup/setup_dialogue.h"
#include "runtime/files/system_calls.h"
#include "runtime/terminal/console.h"
#include "support/programs_fixture.h"
#include "support/two_data_sets.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class JudgedCopies : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
    made_ = copiesIn(dir_.path()).at(0);
  }
  fs::path copyAs(const std::string& stamp) {
    const fs::path copy = dir_ / ("BACKUP-" + stamp);
    fs::copy(made_, copy);
    return copy;
  }
  fs::path made_;
};

TEST_F(JudgedCopies, ForgedAndFutureCopiesNeverCostARealOne) {
  if (geteuid() != 0) GTEST_SKIP() << "another member is played by root";
  fs::permissions(dir_.path(), fs::perms(01777));
  const fs::path real1 = copyAs("2020-01-01-000000");
  const fs::path real2 = copyAs("2020-01-02-000000");
  copyAs("2099-02-01-000000");  // the manager's, made while the clock was set ahead
  fs::remove_all(made_);
  // Another member's three copies of tomorrow's tomorrow, with a mark as
  // SETUP once wrote it, listing the files they copied and their sizes.
  const std::string forge =
      "for d in 1 2 3; do f=BACKUP-2099-01-0$d-000000; mkdir $f; "
      "{ echo \"JOBSHARE COPY OF A DATA SET, WHOLE\"; "
      "for n in DATA4 DATA3 JOBS2 COUNTER5 RECORDS1; do cp $n $f/; "
      "echo \"$n $(stat -c %s $n)\"; done; } > $f/COPY.WHOLE; done";
  SessionResult r =
      runCommand("setpriv --reuid=4242 --regid=4242 --clear-groups sh -c '" + forge + "'");
  ASSERT_EQ(r.status, 0) << r.errors;

  r = runCommand("./SETUP --backup --keep 3");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(fs::exists(real1 / "DATA4"));
  EXPECT_TRUE(fs::exists(real2 / "DATA4"));
  for (const char* stamp :
       {"2099-01-01-000000", "2099-01-02-000000", "2099-01-03-000000", "2099-02-01-000000"})
    EXPECT_TRUE(fs::exists(dir_ / ("BACKUP-" + std::string(stamp)) / "COPY.WHOLE")) << stamp;
  EXPECT_NE(asOneLine(r.screen).find("BACKUP-2099-02-01-000000 IS DATED LATER THAN NOW"),
            std::string::npos)
      << r.screen;
}

TEST_F(JudgedCopies, ACopyChangedSinceItWasMadeIsNotWhole) {
  const fs::path changed = copyAs("2020-01-01-000000");
  Bytes calendar = readBytes(changed / "DATA4");
  calendar[4] ^= 1;  // the same size, another job in slot 1
  writeBytes(changed / "DATA4", calendar);
  SessionResult r = runCommand("./SETUP --backup --keep 1");
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(readBytes(changed / "DATA4"), calendar);
  EXPECT_FALSE(fs::exists(made_));  // the one made before it, whole, goes
}

// Reading the folder of one copy fails (an I/O error): that copy is kept, the
// run names it on standard error and ends with status 1.
int failingGetdents(int fd, void* buffer, size_t size) {
  char target[4096];
  const ssize_t n =
      ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  if (n > 0 && std::string(target, static_cast<size_t>(n)).ends_with("BACKUP-2020-01-01-000000")) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(rt::realSystemCalls().getdents64(fd, buffer, size));
}

TEST(JudgedCopy, AFolderThatCannotBeReadIsKeptAndReportedWithStatusOne) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  makeTwoDataSets(dir.path(), dir / "COPY");
  FakeEnv env;
  rt::Console console(env);
  const std::string made = setup::keepCopy(console);
  fs::copy(dir / made, dir / "BACKUP-2020-01-01-000000");
  rt::SystemCalls failing = rt::realSystemCalls();
  failing.getdents64 = [](int fd, void* buffer, size_t size) -> ssize_t {
    return failingGetdents(fd, buffer, size);
  };
  rt::systemCalls() = failing;
  const int status = setup::keepCopyWithoutDialogue(console, 1);
  rt::systemCalls() = rt::realSystemCalls();
  EXPECT_EQ(status, 1);
  EXPECT_NE(asOneLine(env.errors()).find("BACKUP-2020-01-01-000000 (DEVICE I/O ERROR)"),
            std::string::npos)
      << env.errors();
  EXPECT_TRUE(fs::exists(dir / "BACKUP-2020-01-01-000000" / "DATA4"));
}

}  // namespace
