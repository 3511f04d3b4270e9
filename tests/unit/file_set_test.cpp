// LockedFileSet: locks on a set of files taken all at once or not at all; and
// the put-back's SetReplacement over a set so locked, as SETUP puts a copy
// back: new contents that replace all of the files or none.
#include "runtime/changes/file_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/changes/set_replacement.h"
#include "runtime/errors/runtime_error.h"
#include "support/failing_calls.h"
#include "support/held_lock.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

class FileSet : public ::testing::Test {
 protected:
  void SetUp() override {
    writeText(dir_ / "A", "first");
    writeText(dir_ / "B", "second");
  }
  std::vector<std::string> paths() {
    return {(dir_ / "A").string(), (dir_ / "B").string(), (dir_ / "MISSING").string()};
  }
  TempDir dir_;
};

TEST_F(FileSet, ReadsEveryFileOfTheMomentAndNothingForOneThatIsMissing) {
  rt::LockedFileSet set(paths(), rt::LockKind::Shared);
  EXPECT_EQ(set.read(0), "first");
  EXPECT_EQ(set.read(1), "second");
  EXPECT_EQ(set.read(2), std::nullopt);
  // Writers wait while the set is held; readers do not.
  HeldLock writer(dir_ / "B", F_WRLCK, 0, 0);
  EXPECT_FALSE(writer.held());
  HeldLock reader(dir_ / "B", F_RDLCK, 0, 0);
  EXPECT_TRUE(reader.held());
}

TEST_F(FileSet, OneHeldFileRefusesTheWholeSetAndLeavesNoLockBehind) {
  for (const int held : {F_WRLCK, F_RDLCK}) {
    HeldLock other(dir_ / "B", static_cast<short>(held), 4, 1);
    ASSERT_TRUE(other.held());
    const rt::LockKind kind = held == F_WRLCK ? rt::LockKind::Shared : rt::LockKind::Exclusive;
    EXPECT_EQ(errorCodeOf([&] { rt::LockedFileSet set(paths(), kind); }), rt::kFileInUse);
    HeldLock first(dir_ / "A", F_WRLCK, 0, 0);  // A's lock was given back
    EXPECT_TRUE(first.held());
  }
}

// What is not a regular file in a set's place (a FIFO, which would hold a
// blocking open for ever; a device, read for ever) is refused at once naming
// it, and a file is read only within the bound its caller gives.
TEST_F(FileSet, TakesRegularFilesOnlyAndReadsThemWithinTheirBound) {
  ASSERT_EQ(mkfifo((dir_ / "MISSING").c_str(), 0600), 0);
  for (const rt::LockKind kind : {rt::LockKind::Shared, rt::LockKind::Exclusive}) {
    try {
      rt::LockedFileSet set(paths(), kind);
      ADD_FAILURE() << "a FIFO was taken";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), rt::kPathFileAccessError);
      EXPECT_EQ(e.file(), paths()[2]);
    }
  }
  std::filesystem::remove(dir_ / "MISSING");
  std::filesystem::create_symlink("/dev/zero", dir_ / "MISSING");
  EXPECT_EQ(errorCodeOf([&] { rt::LockedFileSet set(paths(), rt::LockKind::Shared); }),
            rt::kPathFileAccessError);
  std::filesystem::remove(dir_ / "MISSING");
  rt::LockedFileSet set(paths(), rt::LockKind::Shared);
  EXPECT_EQ(set.read(1, 6), "second");
  EXPECT_EQ(errorCodeOf([&] { set.read(1, 5); }), rt::kDamagedFile);
}

// The step replaces every file or none, over the set locked as the put-back
// locks it: a write that fails (the disk fills at the first new file or the
// second, a flush fails) or the journal's rename leaves every file as it was
// and nothing beside them; undisturbed, each file is replaced, made or removed.
TEST_F(FileSet, AReplacementPutsEveryFileInPlaceOrNone) {
  ScopedCwd in(dir_.path());
  // A put-back names the data set's files alone.
  std::filesystem::rename(dir_ / "A", dir_ / "DATA4");
  std::filesystem::rename(dir_ / "B", dir_ / "DATA3");
  auto replace = [] {
    rt::LockedFileSet current({"DATA4", "DATA3", "JOBS2"}, rt::LockKind::Exclusive);
    rt::SetReplacement step;
    step.write("DATA4", "new first", &current.file(0));
    step.write("JOBS2", std::string(10000, 'c'), nullptr);
    step.remove("DATA3");
    step.takeStep();
  };
  struct Case {
    Call call;
    int error;
    int passing;
    int code;
  };
  for (const Case& c :
       {Case{Call::Pwrite, ENOSPC, 0, rt::kDiskFull}, Case{Call::Pwrite, ENOSPC, 1, rt::kDiskFull},
        Case{Call::Fsync, EIO, 1, rt::kDeviceIoError},
        Case{Call::Rename, EIO, 0, rt::kDeviceIoError}}) {
    SCOPED_TRACE(static_cast<int>(c.call) * 10 + c.passing);
    {
      FailingCall fails(c.call, c.error, c.passing);
      EXPECT_EQ(errorCodeOf(replace), c.code);
    }
    EXPECT_EQ(readText(dir_ / "DATA4"), "first");
    EXPECT_EQ(readText(dir_ / "DATA3"), "second");
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      ++names;
    EXPECT_EQ(names, 2u);
    EXPECT_FALSE(rt::replacementInterrupted());
  }

  replace();
  EXPECT_EQ(readText(dir_ / "DATA4"), "new first");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DATA3"));
  EXPECT_EQ(readText(dir_ / "JOBS2"), std::string(10000, 'c'));
  EXPECT_FALSE(rt::replacementInterrupted());
}

}  // namespace
