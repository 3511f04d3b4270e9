// A put-back and a backup with each call of the file layer failing in turn
// (a full disk, an I/O error, an interrupted call): each run succeeds, or
// says truly what it left, and the data set is whole, the old one or the copy.
#include <gtest/gtest.h>

#include <cerrno>

#include "programs/setup/data_set_copies.h"
#include "runtime/changes/set_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/terminal/console.h"
#include "support/failing_calls.h"
#include "support/two_data_sets.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const Call kCalls[] = {Call::Open,          Call::Pwrite, Call::Fchmod, Call::Fsync,
                       Call::FsyncOfFolder, Call::Close,  Call::Rename, Call::Unlink};
const int kErrors[] = {ENOSPC, EIO, EINTR};

class CopiesUnderFailingCalls : public ::testing::Test {
 protected:
  CopiesUnderFailingCalls() : cwd_(dir_.path()) {
    sets_ = makeTwoDataSets(dir_.path(), dir_ / "COPY");
  }

  void reset() {
    putSetFiles(dir_.path(), sets_.old);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("BACKUP-") || name.starts_with(".")) fs::remove_all(entry.path());
    }
    fs::remove(dir_ / rt::kReplacementJournal);
  }
  size_t backups() {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("BACKUP-")) ++n;
    return n;
  }
  bool leftovers() {
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with(".")) return true;
    return false;
  }
  // Calls of each kind that an undisturbed run makes.
  template <class Run>
  int callsOf(Call call, Run run) {
    reset();
    FailingCall counting(call, EIO, 1 << 30);
    FakeEnv env;
    rt::Console console(env);
    run(console);
    return counting.calls();
  }

  TempDir dir_;
  ScopedCwd cwd_;
  TwoDataSets sets_;
};

TEST_F(CopiesUnderFailingCalls, APutBackSucceedsOrSaysTrulyWhatItLeft) {
  auto putBack = [](rt::Console& console) { setup::putBackCopy(console, "COPY"); };
  int runs = 0, succeeded = 0, asItWas = 0, cutShort = 0;
  for (Call call : kCalls) {
    const int calls = callsOf(call, putBack);
    for (int error : kErrors) {
      for (int passing = 0; passing < calls; ++passing) {
        SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " error " << error
                                        << " after " << passing);
        reset();
        FakeEnv env;
        rt::Console console(env);
        bool failed = false;
        {
          FailingCall failing(call, error, passing);
          try {
            setup::putBackCopy(console, "COPY");
          } catch (const rt::RuntimeError&) {
            failed = true;
          }
        }
        ++runs;
        const std::string& screen = env.screen();
        if (!failed) {
          ++succeeded;
          EXPECT_EQ(screen, "");
          EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
          EXPECT_EQ(backups(), 1u);
        } else if (screen.empty() ||
                   screen.find("THE DATA SET IS AS IT WAS.") != std::string::npos) {
          // Nothing said: the data set or the copy could not be read, and the
          // error report names the file.
          ++asItWas;
          EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
          EXPECT_EQ(backups(), 0u);  // the copy kept first is gone again
          EXPECT_FALSE(rt::replacementInterrupted());
        } else {
          ++cutShort;
          ASSERT_NE(screen.find("THE PUT-BACK WAS CUT SHORT"), std::string::npos) << screen;
          EXPECT_TRUE(rt::replacementInterrupted());
          EXPECT_EQ(backups(), 1u);
          rt::finishInterruptedReplacement();  // as the next program's start does
          EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
        }
        if (error == EINTR) {
          EXPECT_FALSE(failed) << screen;
        }
        EXPECT_FALSE(rt::replacementInterrupted());
      }
    }
  }
  EXPECT_GT(asItWas, 0);
  reportFigures("put-back under failing calls",
                std::to_string(runs) + " runs: " + std::to_string(succeeded) + " succeeded, " +
                    std::to_string(asItWas) + " left the set as it was, " +
                    std::to_string(cutShort) + " cut short and finished by the next start");
}

TEST_F(CopiesUnderFailingCalls, ABackupSucceedsOrLeavesNothingOfItself) {
  auto backup = [](rt::Console& console) { setup::keepCopy(console); };
  int runs = 0, failures = 0;
  for (Call call : kCalls) {
    const int calls = callsOf(call, backup);
    for (int error : kErrors) {
      for (int passing = 0; passing < calls; ++passing) {
        SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << " error " << error
                                        << " after " << passing);
        reset();
        FakeEnv env;
        rt::Console console(env);
        bool failed = false;
        {
          FailingCall failing(call, error, passing);
          try {
            setup::keepCopy(console);
          } catch (const rt::RuntimeError&) {
            failed = true;
          }
        }
        ++runs;
        EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
        if (failed) {
          ++failures;
          // Nothing said where the data set could not be read (the error
          // report names the file); nothing written either.
          if (!env.screen().empty()) {
            EXPECT_NE(env.screen().find("THE COPY COULD NOT BE WRITTEN"), std::string::npos);
          }
          EXPECT_EQ(backups(), 0u);
          EXPECT_FALSE(leftovers());
        } else {
          ASSERT_EQ(backups(), 1u);
          for (const auto& entry : fs::directory_iterator(dir_.path())) {
            if (entry.path().filename().string().starts_with("BACKUP-")) {
              EXPECT_EQ(setFilesIn(entry.path()), sets_.old);
            }
          }
        }
        if (error == EINTR) {
          EXPECT_FALSE(failed);
        }
      }
    }
  }
  reportFigures("backup under failing calls",
                std::to_string(runs) + " runs, " + std::to_string(failures) + " reported failed");
}

// The copy is judged as read under the put-back's own locks, not as it was
// when the screen judged it.
TEST_F(CopiesUnderFailingCalls, APutBackJudgesTheCopyAgainAsItReadsIt) {
  reset();
  ASSERT_EQ(setup::judgeCopy("COPY").problem, "");
  writeText(dir_ / "COPY" / "DATA3", "0 1 0\r\n");
  FakeEnv env;
  rt::Console console(env);
  EXPECT_EQ(setup::putBackCopy(console, "COPY").problem, "DATA3 IN IT IS DAMAGED");
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
  EXPECT_EQ(backups(), 0u);
}

// A flush of a folder that fails is a copy not on the disk: reported, and
// nothing of it left, whether the copy's folder or the data folder failed.
TEST_F(CopiesUnderFailingCalls, AFolderFlushThatFailsIsReportedAndLeavesNoCopy) {
  for (const int passing : {0, 1}) {
    SCOPED_TRACE(passing);
    reset();
    FakeEnv env;
    rt::Console console(env);
    FailingCall failing(Call::FsyncOfFolder, EIO, passing);
    EXPECT_THROW(setup::keepCopy(console), rt::RuntimeError);
    EXPECT_EQ(backups(), 0u);
    EXPECT_FALSE(leftovers());
  }
}

}  // namespace
