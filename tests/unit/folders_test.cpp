// Folders of the data folder (copies): made, renamed, listed and removed
// through calls that may be interrupted or fail. An interrupted call is made
// again; a failure, reading a folder or flushing one to disk included, is a
// run-time error with its code and the folder, never an abort or a silence.
#include "runtime/files/folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/rename_file.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Call;
using testing_support::FailingCall;
using testing_support::TempDir;
using testing_support::writeText;

class Folders : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return (dir_ / name).string(); }
  // Makes, fills, renames, lists and removes a copy folder.
  void roundTrip() {
    rt::makeFolder(at("PART"));
    writeText(dir_ / "PART" / "DATA3", "7\r\n");
    fs::create_directory(dir_ / "PART" / "inner");
    rt::renameFolder(at("PART"), at("BACKUP-1"));
    EXPECT_EQ(rt::folderNamesIn(dir_.path().string()), std::vector<std::string>{"BACKUP-1"});
    rt::removeFolder(at("BACKUP-1"));
    EXPECT_TRUE(fs::is_empty(dir_.path()));
  }
  TempDir dir_;
};

TEST_F(Folders, AnInterruptedCallIsMadeAgain) {
  for (Call call : {Call::LookUp, Call::Open, Call::Fstatat, Call::Mkdir, Call::Rename,
                    Call::FsyncOfFolder, Call::ReadFolder, Call::Unlink}) {
    SCOPED_TRACE(static_cast<int>(call));
    FailingCall interrupted(call, EINTR);
    ASSERT_NO_THROW(roundTrip());
    EXPECT_GE(interrupted.calls(), 2);
  }
}

// Each failure names the folder with the code of what failed; the flush
// that makes a new name last is one of them.
TEST_F(Folders, AFailureIsReportedWithItsCodeAndFolder) {
  struct Case {
    const char* what;
    Call call;
    std::function<void()> step;
    std::string names;
  };
  fs::create_directory(dir_ / "OLD");
  writeText(dir_ / "OLD" / "DATA3", "7\r\n");
  const Case cases[] = {
      {"make", Call::Mkdir, [&] { rt::makeFolder(at("NEW")); }, at("NEW")},
      {"rename", Call::Rename, [&] { rt::renameFolder(at("OLD"), at("B")); }, at("B")},
      {"flush the rename", Call::FsyncOfFolder, [&] { rt::renameFolder(at("OLD"), at("B")); },
       at("B")},
      {"list", Call::ReadFolder, [&] { rt::folderNamesIn(dir_.path().string()); },
       dir_.path().string()},
      {"remove", Call::ReadFolder, [&] { rt::removeFolder(at("OLD")); }, at("OLD")},
      {"flush a renamed file", Call::FsyncOfFolder,
       [&] { rt::renameWithoutReplacing(at("OLD/DATA3"), at("OLD/DATA3-1")); }, at("OLD/DATA3-1")},
      {"flush a folder", Call::FsyncOfFolder, [&] { rt::syncFolder(at("OLD")); }, at("OLD")},
      {"remove a copy's file", Call::Unlink,
       [&] { rt::removeFilesAndFolder(at("OLD"), {"DATA3"}); }, at("OLD") + "/DATA3"},
      {"remove a file", Call::Unlink, [&] { rt::removeFile(at("OLD/DATA3")); }, at("OLD/DATA3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::pair<int, std::string> failure;
    {
      FailingCall fails(c.call, EIO);
      try {
        c.step();
      } catch (const rt::RuntimeError& e) {
        failure = {e.code(), e.file()};
      }
    }
    EXPECT_EQ(failure, std::make_pair(int{rt::kDeviceIoError}, c.names));
    if (fs::exists(dir_ / "B")) fs::rename(dir_ / "B", dir_ / "OLD");
    if (fs::exists(dir_ / "OLD" / "DATA3-1")) fs::rename(dir_ / "OLD/DATA3-1", dir_ / "OLD/DATA3");
  }
  EXPECT_TRUE(fs::exists(dir_ / "OLD" / "DATA3"));
}

}  // namespace

// A FUSE mount (GlusterFS among them) knows no RENAME_NOREPLACE: renameat2
// gives EINVAL. A copy's folder still gets its name there, and still never
// takes one that is in use.
TEST(FoldersWithoutRenameNoReplace, AFolderIsRenamedAndANameInUseIsStillRefused) {
  TempDir dir;
  rt::SystemCalls calls = rt::realSystemCalls();
  calls.renameat2 = [](int fromFolder, const char* from, int toFolder, const char* to,
                       unsigned flags) {
    if (flags & RENAME_NOREPLACE) {
      errno = EINVAL;
      return -1;
    }
    return rt::realSystemCalls().renameat2(fromFolder, from, toFolder, to, flags);
  };
  rt::systemCalls() = calls;
  const std::string part = (dir / "PART").string(), named = (dir / "BACKUP-1").string();
  fs::create_directory(part);
  writeText(dir / "PART" / "DATA3", "7\r\n");
  fs::create_directory(dir / "TAKEN");
  writeText(dir / "TAKEN" / "MINE", "");
  fs::create_directory(dir / "EMPTY");
  try {
    rt::renameFolder(part, named);
    EXPECT_EQ(testing_support::readText(dir / "BACKUP-1" / "DATA3"), "7\r\n");
    for (const char* taken : {"TAKEN", "EMPTY"}) {
      fs::create_directory(part);
      try {
        rt::renameFolder(part, (dir / taken).string());
        ADD_FAILURE() << taken << " was taken over";
      } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.code(), rt::kFileAlreadyExists) << taken;
      }
      EXPECT_TRUE(fs::exists(part));
      fs::remove(part);
    }
    EXPECT_TRUE(fs::exists(dir / "TAKEN" / "MINE"));
  } catch (...) {
    rt::systemCalls() = rt::realSystemCalls();
    throw;
  }
  rt::systemCalls() = rt::realSystemCalls();
}
