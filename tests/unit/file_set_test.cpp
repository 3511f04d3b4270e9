// LockedFileSet: locks on a set of files taken all at once or not at all, and
// new contents that replace all of them or none (replaceAll, and the put-back's
// SetReplacement).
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

TEST_F(FileSet, ReplacesEveryFileOrNoneAndRemovesOneWithoutNewContent) {
  // A write of any file that fails (the disk fills at the second, a flush
  // fails at the second) or the first rename: every file as it was, nothing new.
  struct Case {
    Call call;
    int error;
    int passing;
    int code;
  };
  for (const Case& c :
       {Case{Call::Pwrite, ENOSPC, 1, rt::kDiskFull}, Case{Call::Pwrite, ENOSPC, 0, rt::kDiskFull},
        Case{Call::Fsync, EIO, 1, rt::kDeviceIoError},
        Case{Call::Rename, EIO, 0, rt::kDeviceIoError}}) {
    SCOPED_TRACE(static_cast<int>(c.call) * 10 + c.passing);
    rt::LockedFileSet set(paths(), rt::LockKind::Exclusive);
    FailingCall fails(c.call, c.error, c.passing);
    EXPECT_EQ(errorCodeOf([&] { set.replaceAll({"new first", std::nullopt, "made"}); }), c.code);
    EXPECT_EQ(readText(dir_ / "A"), "first");
    EXPECT_EQ(readText(dir_ / "B"), "second");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "MISSING"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              2);
  }
  {
    // The disk fills up at the second new file: none is put in place.
    rt::LockedFileSet set(paths(), rt::LockKind::Exclusive);
    FailingCall full(Call::Pwrite, ENOSPC, 1);
    EXPECT_EQ(errorCodeOf([&] {
                set.replaceAll({"new first", std::nullopt, "made"});
              }),
              rt::kDiskFull);
  }
  EXPECT_EQ(readText(dir_ / "A"), "first");
  EXPECT_EQ(readText(dir_ / "B"), "second");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MISSING"));
  EXPECT_TRUE(temporariesOf(dir_ / "A").empty());
  {
    rt::LockedFileSet set(paths(), rt::LockKind::Exclusive);
    set.replaceAll({"new first", std::nullopt, "made"});
  }
  EXPECT_EQ(readText(dir_ / "A"), "new first");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "B"));
  EXPECT_EQ(readText(dir_ / "MISSING"), "made");

  // A shared set cannot replace anything.
  rt::LockedFileSet shared(paths(), rt::LockKind::Shared);
  EXPECT_EQ(errorCodeOf([&] { shared.replaceAll({"x", "y", "z"}); }), rt::kIllegalFunctionCall);
  EXPECT_EQ(readText(dir_ / "A"), "new first");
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

// The step replaces every file or none: a disk that fills up while the new
// files are written leaves the old ones, and nothing beside them.
TEST_F(FileSet, AReplacementPutsEveryFileInPlaceOrNone) {
  ScopedCwd in(dir_.path());
  // A put-back names the data set's files alone.
  std::filesystem::rename(dir_ / "A", dir_ / "DATA4");
  std::filesystem::rename(dir_ / "B", dir_ / "DATA3");
  auto replace = [] {
    rt::SetReplacement step;
    step.write("DATA4", "new first", nullptr);
    step.write("JOBS2", std::string(10000, 'c'), nullptr);
    step.remove("DATA3");
    step.takeStep();
  };
  {
    FailingCall full(Call::Pwrite, ENOSPC, 1);
    EXPECT_EQ(errorCodeOf(replace), rt::kDiskFull);
  }
  EXPECT_EQ(readText(dir_ / "DATA4"), "first");
  EXPECT_EQ(readText(dir_ / "DATA3"), "second");
  size_t names = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    ++names;
  EXPECT_EQ(names, 2u);

  replace();
  EXPECT_EQ(readText(dir_ / "DATA4"), "new first");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DATA3"));
  EXPECT_EQ(readText(dir_ / "JOBS2"), std::string(10000, 'c'));
  EXPECT_FALSE(rt::replacementInterrupted());
}

}  // namespace
