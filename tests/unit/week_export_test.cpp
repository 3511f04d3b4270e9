// The files of one export come from one moment and go in place together:
// whatever call fails and wherever the export is killed, the folder holds the
// four files all new or all as they were, once the next export has begun; and
// the data set is held under shared locks while the export reads and writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "datafiles/data_files.h"
#include "programs/ledger/week_files.h"
#include "runtime/changes/files_together.h"
#include "runtime/errors/runtime_error.h"
#include "support/failing_calls.h"
#include "support/held_lock.h"
#include "support/sample_week.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

const std::vector<std::string> kNames{"WEEK.TXT", "WEEK.CSV", "WEEK.HTML", "WEEK.ICS"};

class WeekExport : public ::testing::Test {
 protected:
  void TearDown() override { rt::systemCalls() = rt::realSystemCalls(); }

  // Sets up the sample week and holds it; gives the new contents, as an
  // export of the held week writes them into a folder of their own.
  std::vector<std::string> snapshotOfSampleWeek() {
    const SessionResult made =
        runSession("/bin/sh", dir_.path(), "exec " + (binDir() / "SETUP").string() + " --sample\n");
    EXPECT_EQ(made.status, 0) << made.errors;
    arrangeSampleWeek(dir_.path());
    ScopedCwd here(dir_.path());
    week_ = std::make_unique<ledger::HeldWeek>(std::nullopt);
    fs::create_directories(dir_ / "first");
    ledger::writeWeekFiles((dir_ / "first").string(), *week_);
    std::vector<std::string> contents;
    for (const std::string& name : kNames) contents.push_back(readText(dir_ / "first" / name));
    return contents;
  }
  void putOldFiles() {
    fs::create_directories(out());
    for (const std::string& name : kNames) writeText(out() / name, "LAST NIGHT'S " + name);
  }
  fs::path out() const { return dir_ / "out"; }
  std::vector<std::string> paths() const {
    std::vector<std::string> paths;
    for (const std::string& name : kNames) paths.push_back((out() / name).string());
    return paths;
  }

  // "OLD", "NEW", or what is wrong, with any file of the folder beyond the
  // four when `leftovers` counts.
  std::string stateOf(const std::vector<std::string>& fresh, bool leftovers) {
    int old = 0, made = 0;
    for (size_t i = 0; i < kNames.size(); ++i) {
      if (!fs::exists(out() / kNames[i])) return kNames[i] + " is missing";
      const std::string content = readText(out() / kNames[i]);
      if (content == "LAST NIGHT'S " + kNames[i]) ++old;
      if (content == fresh[i]) ++made;
    }
    if (leftovers)
      for (const auto& entry : fs::directory_iterator(out()))
        if (std::find(kNames.begin(), kNames.end(), entry.path().filename()) == kNames.end())
          return "left behind: " + entry.path().filename().string();
    if (old == 4) return "OLD";
    if (made == 4) return "NEW";
    return std::to_string(old) + " old and " + std::to_string(made) + " new";
  }
  void exportOnce() { ledger::writeWeekFiles(out().string(), *week_); }

  TempDir dir_;
  std::unique_ptr<ledger::HeldWeek> week_;
};

TEST_F(WeekExport, AFailureOfAnyCallLeavesTheFilesAllNewOrAllAsTheyWere) {
  const std::vector<std::string> fresh = snapshotOfSampleWeek();
  std::map<std::string, int> outcomes;
  for (const Call call :
       {Call::Open, Call::Pwrite, Call::Ftruncate, Call::Fchmod, Call::Fsync, Call::FsyncOfFolder,
        Call::Close, Call::Rename, Call::Link, Call::Unlink}) {
    for (const int error : {EIO, ENOSPC, EINTR}) {
      for (int passing = 0;; ++passing) {
        putOldFiles();
        std::optional<int> failure;
        int made = 0;
        {
          FailingCall failing(call, error, passing);
          try {
            exportOnce();
          } catch (const rt::RuntimeError& e) {
            failure = e.code();
          }
          made = failing.calls();
        }
        const std::string where = std::to_string(static_cast<int>(call)) + "/" +
                                  std::to_string(error) + "/" + std::to_string(passing);
        const std::string state = stateOf(fresh, false);
        if (!failure || error == EINTR) {
          EXPECT_FALSE(failure) << where;  // an interrupted call is made again
          EXPECT_EQ(state, "NEW") << where;
        } else {
          EXPECT_TRUE(state == "OLD" || state == "NEW") << where << ": " << state;
          ++outcomes[state];
          // What the next export does first leaves it so, with nothing beside it.
          rt::finishTogether((out() / ledger::kExportRecordFile).string(), paths());
          EXPECT_EQ(stateOf(fresh, false), state) << where;
        }
        if (made <= passing) break;  // the call that was to fail was never made
      }
    }
  }
  EXPECT_GT(outcomes["OLD"], 20);
  reportFigures("WeekExport", std::to_string(outcomes["OLD"]) + " failed exports as they were, " +
                                  std::to_string(outcomes["NEW"]) + " reported after all were new");
  putOldFiles();
  exportOnce();
  EXPECT_EQ(stateOf(fresh, true), "NEW");
}

// A child process stands for LEDGER killed before its n-th call to the file
// layer, for every n until the export runs to its end.
TEST_F(WeekExport, AKillAtAnyCallLeavesTheFilesAllNewOrAllAsTheyWere) {
  const std::vector<std::string> fresh = snapshotOfSampleWeek();
  std::map<std::string, int> outcomes;
  for (int passing = 0;; ++passing) {
    putOldFiles();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      EndingCall ending(passing);
      try {
        exportOnce();
      } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        _exit(2);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    ASSERT_TRUE(code == 0 || code == kEndedAtCall) << passing;
    rt::finishTogether((out() / ledger::kExportRecordFile).string(), paths());
    const std::string state = stateOf(fresh, false);
    EXPECT_TRUE(state == "OLD" || state == "NEW") << "killed at call " << passing << ": " << state;
    ++outcomes[state];
    if (code == 0) break;
  }
  EXPECT_GT(outcomes["OLD"], 5);
  EXPECT_GT(outcomes["NEW"], 1);
  // The next export finds the folder whole and leaves nothing beside it.
  exportOnce();
  EXPECT_EQ(stateOf(fresh, true), "NEW");
}

// While the export makes its files, no station can write any file of the
// data set (a reader can), so what it reads is one moment. Looked at as each
// of the four new files is made (its name beside the file: ".WEEK.TXT." and
// six letters).
const fs::path* probedFolder = nullptr;
std::vector<std::string> probeFaults;
int probes = 0;

int probingOpen(int folder, const char* path, int flags, mode_t mode) {
  const std::string name = fs::path(path).filename();
  if (probedFolder && (flags & O_CREAT) && name.starts_with(".WEEK.") &&
      name != ledger::kExportRecordFile) {
    ++probes;
    for (const std::string file :
         {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1", "HISTORY.CSV"}) {
      if (HeldLock(*probedFolder / file, F_WRLCK, 0, 0).held())
        probeFaults.push_back("a station could write " + file + " as " + name + " was made");
      if (!HeldLock(*probedFolder / file, F_RDLCK, 0, 0).held())
        probeFaults.push_back("a station could not read " + file);
    }
  }
  return rt::realSystemCalls().openat(folder, path, flags, mode);
}

TEST_F(WeekExport, TheDataSetIsHeldSharedWhileTheExportWritesItsFiles) {
  snapshotOfSampleWeek();
  week_.reset();
  rt::SystemCalls probing = rt::realSystemCalls();
  probing.openat = probingOpen;
  probedFolder = &dir_.path();
  fs::create_directories(out());
  {
    ScopedCwd here(dir_.path());
    rt::systemCalls() = probing;
    ledger::HeldWeek week(std::nullopt);
    ledger::writeWeekFiles(out().string(), week);
    week.release();
    rt::systemCalls() = rt::realSystemCalls();
  }
  probedFolder = nullptr;
  EXPECT_EQ(probes, 4);
  EXPECT_TRUE(probeFaults.empty()) << probeFaults.front();
  // And let go once it is written.
  EXPECT_TRUE(HeldLock(dir_ / "DATA4", F_WRLCK, 0, 0).held());
}

}  // namespace
