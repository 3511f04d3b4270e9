// The save of a small file (rt::replaceFile, as DATA3 is saved) in a folder
// that others share and may leave anything in, and on a system whose calls
// may be interrupted or fail; and the bounded reading of such files.
#include "runtime/changes/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/record_file.h"
#include "datafiles/slot_record.h"
#include "runtime/changes/file_set.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/append_file.h"
#include "runtime/files/os_file.h"
#include "runtime/files/system_calls.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Call;
using testing_support::errorCodeOf;
using testing_support::FailingCall;
using testing_support::readText;
using testing_support::TempDir;
using testing_support::temporariesOf;
using testing_support::writeText;

const std::string kOld = "old\r\n";
const std::string kNew = "new\r\n";

class FileReplacement : public ::testing::Test {
 protected:
  std::string path() const { return (dir_ / "DATA3").string(); }
  void save(const std::string& content = kNew) {
    rt::replaceFile(path(), [&](const auto&) { return content; });
  }
  // The error a save meets, with the file it names.
  std::pair<int, std::string> failureOfSave() {
    try {
      save();
    } catch (const rt::RuntimeError& e) {
      return {e.code(), e.file()};
    }
    return {0, ""};
  }
  TempDir dir_;
};

// Names that a save once used for its new file, and others' leftovers in the
// pattern, are no obstacle when they are not files: the save makes a name of
// its own.
TEST_F(FileReplacement, NothingLeftInTheFolderBlocksASave) {
  for (bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "DATA3 in place" : "DATA3 missing");
    if (exists) writeText(path(), kOld);
    fs::create_directory(path() + ".TMP");
    fs::create_directory(path() + "." + std::to_string(getpid()) + ".TMP");
    fs::create_directory(dir_ / ".DATA3.AbCdEf");
    ASSERT_NO_THROW(save());
    EXPECT_EQ(readText(path()), kNew);
    EXPECT_EQ(temporariesOf(path()), std::vector<std::string>{".DATA3.AbCdEf"});
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
  }
}

// A crashed save's new file is removed by the next save; a link in the
// pattern is not written through, and stays, like anything not a file.
TEST_F(FileReplacement, LeftoversThatAreFilesAreRemovedAndLinksNotFollowed) {
  writeText(path(), kOld);
  writeText(dir_ / ".DATA3.QwErTy", "half a save");
  const std::string outside = (dir_ / "OUTSIDE").string();
  writeText(outside, "keep me");
  ASSERT_EQ(symlink(outside.c_str(), (dir_ / ".DATA3.LinkEd").c_str()), 0);
  writeText(dir_ / ".DATA3.notours", "seven letters: not the pattern");
  save();
  EXPECT_EQ(readText(path()), kNew);
  EXPECT_EQ(readText(outside), "keep me");
  std::vector<std::string> left = temporariesOf(path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".DATA3.LinkEd", ".DATA3.notours"}));
}

// DATA3 as a link shares the totals with another folder: the link stays and
// its target gets the new content, beside which the new file was made.
TEST_F(FileReplacement, ALinkedFileIsReplacedWhereTheLinkLeads) {
  fs::create_directory(dir_ / "shared");
  for (const char* target : {"shared/DATA3", "ABSOLUTE", "shared/MISSING"}) {
    SCOPED_TRACE(target);
    std::string to = target == std::string("ABSOLUTE") ? (dir_ / "shared/DATA3").string() : target;
    if (to != "shared/MISSING") writeText(dir_ / "shared/DATA3", kOld);
    fs::remove(path());
    ASSERT_EQ(symlink(to.c_str(), path().c_str()), 0);
    ASSERT_NO_THROW(save());
    EXPECT_TRUE(fs::is_symlink(path()));
    EXPECT_EQ(readText(path()), kNew);
    EXPECT_EQ(readText(fs::path(dir_.path()) / to), kNew);
    EXPECT_EQ(temporariesOf(dir_ / "shared/DATA3"), std::vector<std::string>{});
  }
}

// An interrupted call is made again, whichever it is, and the save succeeds.
TEST_F(FileReplacement, AnInterruptedCallIsMadeAgain) {
  for (Call call : {Call::LookUp, Call::Open, Call::Pread, Call::Pwrite, Call::Fchmod, Call::Fchown,
                    Call::Fsync, Call::FsyncOfFolder, Call::Fstat, Call::Fstatat, Call::Lock,
                    Call::ReadFolder, Call::Rename, Call::Unlink}) {
    SCOPED_TRACE(static_cast<int>(call));
    writeText(path(), kOld);
    writeText(dir_ / ".DATA3.LeftOv", "a crashed save's");  // so that unlink is called
    {
      FailingCall interrupted(call, EINTR);
      ASSERT_NO_THROW(save());
      EXPECT_GE(interrupted.calls(), 2);
    }
    EXPECT_EQ(readText(path()), kNew);
    EXPECT_EQ(temporariesOf(path()), std::vector<std::string>{});
  }
  for (Call call : {Call::Pread, Call::Lock}) {
    FailingCall interrupted(call, EINTR);
    EXPECT_EQ(rt::readWholeFile(path()), kNew);
    EXPECT_GE(interrupted.calls(), 2);
  }
  fs::remove(path());
  FailingCall interrupted(Call::Link, EINTR);
  ASSERT_NO_THROW(save());
  EXPECT_EQ(readText(path()), kNew);
}

// Every failure of the save is reported, naming the file saved; the old
// content stays and no new file is left. A close or a folder sync that fails
// may mean the data never reached the disk.
TEST_F(FileReplacement, EveryFailureIsReportedAndLeavesTheOldContent) {
  struct Case {
    Call call;
    int error;
    int code;
  };
  for (const Case& c :
       {Case{Call::Close, EIO, rt::kDeviceIoError}, Case{Call::Fsync, EIO, rt::kDeviceIoError},
        Case{Call::Pwrite, ENOSPC, rt::kDiskFull},
        Case{Call::Fchmod, EPERM, rt::kPathFileAccessError},
        Case{Call::Rename, EXDEV, rt::kDeviceIoError},
        Case{Call::ReadFolder, EIO, rt::kDeviceIoError}, Case{Call::Pread, EIO, rt::kDeviceIoError},
        Case{Call::FsyncOfFolder, EIO, rt::kDeviceIoError}}) {
    SCOPED_TRACE(static_cast<int>(c.call));
    writeText(path(), kOld);
    std::pair<int, std::string> failure;
    {
      FailingCall fails(c.call, c.error);
      failure = failureOfSave();
    }
    EXPECT_EQ(failure.first, c.code);
    EXPECT_EQ(failure.second, path());
    if (c.call != Call::FsyncOfFolder) {
      EXPECT_EQ(readText(path()), kOld);
    }
    EXPECT_EQ(temporariesOf(path()), std::vector<std::string>{});
  }
}

// A write that lengthens a record file and fails halfway (the disk filled)
// leaves the file as long as it was: whole records, the new one not begun.
TEST_F(FileReplacement, AFailedWritePastTheEndCutsTheFileBack) {
  const std::vector<std::uint8_t> slots(30, 7);
  testing_support::writeBytes(dir_ / "DATA4", slots);
  df::RecordFile calendar;
  calendar.open((dir_ / "DATA4").string(), df::kSlotRecordLength, df::slotLayout());
  calendar.readRecord(3);
  for (float past : {4.0f, 6.0f}) {
    FailingCall full(Call::Pwrite, ENOSPC);
    EXPECT_EQ(errorCodeOf([&] { calendar.writeRecord(past); }), rt::kDiskFull);
  }
  EXPECT_EQ(testing_support::readBytes(dir_ / "DATA4"), slots);
  calendar.writeRecord(4);
  EXPECT_EQ(fs::file_size(dir_ / "DATA4"), 40u);
}

TEST_F(FileReplacement, AWriteAtTheEndIsWholeOrNothing) {
  writeText(dir_ / "LINES", "one\n");
  rt::OsFile file = rt::OsFile::openExisting((dir_ / "LINES").string(), true);
  {
    FailingCall full(Call::Pwrite, ENOSPC);
    EXPECT_EQ(errorCodeOf([&] { file.writeAt("two\n", 4, file.size()); }), rt::kDiskFull);
  }
  EXPECT_EQ(readText(dir_ / "LINES"), "one\n");
  file.writeAt("two\n", 4, file.size());
  EXPECT_EQ(readText(dir_ / "LINES"), "one\ntwo\n");
}

// A small file is read only when it is a regular file within the bound: a
// device or a FIFO in its place would be read for ever or block the open.
TEST_F(FileReplacement, OnlyARegularFileWithinTheBoundIsRead) {
  ASSERT_EQ(symlink("/dev/zero", path().c_str()), 0);
  EXPECT_EQ(errorCodeOf([&] { rt::readWholeFile(path()); }), rt::kPathFileAccessError);
  fs::remove(path());
  ASSERT_EQ(mkfifo(path().c_str(), 0600), 0);
  EXPECT_EQ(errorCodeOf([&] { rt::readWholeFile(path()); }), rt::kPathFileAccessError);
  EXPECT_EQ(errorCodeOf([&] { save(); }), rt::kPathFileAccessError);
  fs::remove(path());
  fs::create_directory(path());
  EXPECT_EQ(errorCodeOf([&] { rt::readWholeFile(path()); }), rt::kPathFileAccessError);
  fs::remove(path());
  writeText(path(), std::string(rt::kSmallFileLimit, ' '));
  EXPECT_EQ(rt::readWholeFile(path()).size(), rt::kSmallFileLimit);
  writeText(path(), std::string(rt::kSmallFileLimit + 1, ' '));
  EXPECT_EQ(errorCodeOf([&] { rt::readWholeFile(path()); }), rt::kDamagedFile);
  // A save made from the old content reads it within the bound; one that
  // does not need it (a week file) never reads it, whatever its length.
  EXPECT_EQ(errorCodeOf([&] { save(); }), rt::kDamagedFile);
  rt::replaceFileWith(path(), kNew);
  EXPECT_EQ(readText(path()), kNew);
  const std::string large(3 * rt::kSmallFileLimit, 'x');
  rt::replaceFileWith(path(), large);
  rt::replaceFileWith(path(), large + kNew);
  EXPECT_EQ(readText(path()), large + kNew);
}

}  // namespace

namespace {

// A second save that finishes between a save's open and its lock: the lock
// call, made the first time, lets the other save run to its end first.
std::function<void()> beforeTheLock;
int lockAfterAnotherSave(int fd, int command, struct flock* range) {
  if (range->l_type == F_WRLCK && beforeTheLock) {
    auto other = std::move(beforeTheLock);
    beforeTheLock = nullptr;
    rt::systemCalls() = rt::realSystemCalls();
    other();
  }
  return rt::realSystemCalls().lock(fd, command, range);
}

// The save locks the file that another station has just renamed over the one
// it opened: it must see that its file is no longer under the name, and merge
// into the new one, not the old.
TEST_F(FileReplacement, ASaveThatLosesTheRaceToTheLockMergesTheNewFile) {
  writeText(path(), "old ");
  beforeTheLock = [&] { save("other's "); };
  rt::systemCalls().lock = lockAfterAnotherSave;
  std::optional<std::string> seen;
  rt::replaceFile(path(), [&](const std::optional<std::string>& current) {
    seen = current;
    return current.value_or("") + "ours";
  });
  rt::systemCalls() = rt::realSystemCalls();
  EXPECT_EQ(seen, "other's ");
  EXPECT_EQ(readText(path()), "other's ours");
}

// A name that another client has just renamed a new file over gives ESTALE
// for a moment, at the open or, once opened, at the first stat or read of the
// file; every open looks it up again and goes on with the new file.
TEST_F(FileReplacement, AStaleNameIsLookedUpAgainAtEveryOpen) {
  const std::vector<std::pair<const char*, std::function<void()>>> opens{
      {"read whole", [&] { EXPECT_EQ(rt::readWholeFile(path()), kOld); }},
      {"open a record file", [&] { rt::OsFile::openExisting(path(), true).close(); }},
      {"save", [&] { save(); }},
      {"append",
       [&] { EXPECT_EQ(rt::appendToFile(path(), [](const auto&) { return ""; }), std::nullopt); }},
      {"lock as a set", [&] { rt::LockedFileSet({path()}, rt::LockKind::Shared); }},
      {"open to lock",
       [&] {
         rt::OsFile::LockFileOpen how{.mode = 0644};
         EXPECT_TRUE(rt::OsFile::openLockFile(path(), how));
       }},
  };
  const std::vector<std::pair<Call, const char*>> calls{{Call::LookUp, " at the lookup"},
                                                        {Call::Open, " at the open"},
                                                        {Call::Fstat, " at the stat"},
                                                        {Call::Pread, " at the read"}};
  for (const auto& [call, where] : calls) {
    for (const auto& [what, open] : opens) {
      SCOPED_TRACE(std::string(what) + where);
      writeText(path(), kOld);
      FailingCall stale(call, ESTALE);
      EXPECT_NO_THROW(open());
      if (stale.calls() > 0) {
        EXPECT_GE(stale.calls(), 2);  // the call that failed, made again
      }
    }
  }
}

}  // namespace
