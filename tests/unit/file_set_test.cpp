// LockedFileSet: locks on a set of files taken all at once or not at all, and
// new contents that replace all of them or none.
#include "runtime/files/file_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "runtime/errors/runtime_error.h"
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

}  // namespace
