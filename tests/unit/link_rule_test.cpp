// The link rule of a shared folder: a symbolic link is followed only when it
// belongs to the user running the program or to the owner of the folder it is
// in; any other is refused with error 75 naming the file, and nothing is
// written where it leads. Links of another user are made with lchown, so the
// tests that need one run as root (as in CI) and are skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/changes/file_replacement.h"
#include "runtime/changes/file_set.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/append_file.h"
#include "runtime/files/os_file.h"
#include "runtime/files/system_calls.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

constexpr uid_t kOtherUser = 65534;  // nobody

void giveTo(const fs::path& path, uid_t owner) {
  ASSERT_EQ(lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
}

// Every way the file layer opens or replaces a file of the shared folder.
struct Use {
  const char* name;
  std::function<void(const std::string& path)> use;
  bool writes;
  // A set reads a file that is not there as nothing (a dangling link too).
  bool missingIsAnError = true;
};

const Use kUses[] = {
    {"read whole", [](const std::string& p) { rt::readWholeFile(p); }, false},
    {"open a record file",
     [](const std::string& p) {
       rt::OsFile f = rt::OsFile::openExisting(p, true);
       f.writeAt("X", 1, 0);
     },
     true},
    {"replace", [](const std::string& p) { rt::replaceFile(p, [](const auto&) { return "new"; }); },
     true},
    {"append",
     [](const std::string& p) {
       if (auto failure = rt::appendToFile(p, [](const auto&) { return "line\n"; })) throw *failure;
     },
     true},
    {"make empty", [](const std::string& p) { rt::createEmptyFile(p); }, true},
    {"lock as a set",
     [](const std::string& p) {
       rt::LockedFileSet set({p}, rt::LockKind::Exclusive);
       set.read(0);
     },
     false, false},
    {"check before a save", [](const std::string& p) { rt::checkReplaceable(p); }, false},
};

class LinkRule : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user can be made by root only";
    fs::create_directory(shared());
    fs::create_directory(dir_ / "outside");
    writeText(victim(), "keep");
  }
  fs::path shared() const { return dir_ / "shared"; }
  fs::path victim() const { return dir_ / "outside" / "victim"; }
  // shared/NAME, a link to the victim owned by `owner`.
  std::string linkOf(uid_t owner, const std::string& name = "FILE") {
    const fs::path link = shared() / name;
    fs::create_symlink(victim(), link);
    giveTo(link, owner);
    return link.string();
  }
  TempDir dir_;
};

TEST_F(LinkRule, AnotherUsersLinkIsRefusedByEveryUseAndNothingIsWritten) {
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.name);
    const std::string link = linkOf(kOtherUser);
    try {
      use.use(link);
      ADD_FAILURE() << "followed";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), rt::kPathFileAccessError);
      EXPECT_EQ(e.file(), link);
      EXPECT_EQ(std::string(e.what()),
                "PATH/FILE ACCESS ERROR (ERROR 75) IN " + link + ", ANOTHER USER'S LINK");
    }
    EXPECT_EQ(readText(victim()), "keep");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "outside"), fs::directory_iterator()), 1);
    fs::remove(link);
  }
}

// Ours, or the folder owner's where that owner owns the data folder (the
// current directory): followed, and a replacement keeps the link and puts the
// new content where it leads. A folder made by another member earns its
// owner's links no trust: refused, and nothing written.
TEST_F(LinkRule, OursOrATrustedFolderOwnersLinkIsFollowed) {
  enum Whose { Ours, DataFolderOwners, AnyFolderOwners };
  for (const Whose whose : {Ours, DataFolderOwners, AnyFolderOwners}) {
    for (const Use& use : kUses) {
      SCOPED_TRACE(std::string(use.name) + " " + std::to_string(whose));
      writeText(victim(), "keep");
      if (whose != Ours) giveTo(shared(), kOtherUser);
      const std::string link = linkOf(whose == Ours ? geteuid() : kOtherUser);
      {
        testing_support::ScopedCwd data(whose == DataFolderOwners ? shared() : dir_.path());
        if (whose == AnyFolderOwners) {
          EXPECT_EQ(testing_support::errorCodeOf([&] { use.use(link); }), rt::kPathFileAccessError);
          EXPECT_EQ(readText(victim()), "keep");
        } else {
          EXPECT_NO_THROW(use.use(link));
          if (use.writes) {
            EXPECT_NE(readText(victim()), "keep");
          }
        }
      }
      EXPECT_TRUE(fs::is_symlink(link));
      fs::remove(link);
      giveTo(shared(), 0);
    }
  }
}

// Every link on the way counts: one of ours leading to another user's, and a
// folder on the path that is another user's link.
TEST_F(LinkRule, EveryLinkOnTheWayKeepsTheRule) {
  fs::create_directory(dir_ / "other");
  fs::create_symlink(victim(), dir_ / "other" / "hop");
  giveTo(dir_ / "other" / "hop", kOtherUser);
  fs::create_symlink(dir_ / "other" / "hop", shared() / "DATA3");
  fs::create_symlink(dir_ / "outside", shared() / "sub");
  giveTo(shared() / "sub", kOtherUser);
  for (const std::string& path :
       {(shared() / "DATA3").string(), (shared() / "sub/victim").string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(testing_support::errorCodeOf(
                  [&] { rt::replaceFile(path, [](const auto&) { return "new"; }); }),
              rt::kPathFileAccessError);
    EXPECT_EQ(readText(victim()), "keep");
  }
}

// A link put in the file's place between the lookup and the open is not
// followed: the open finds it (O_NOFOLLOW) and looks the name up again.
int (*realOpenAt)(int, const char*, int, mode_t) = nullptr;
std::function<void()> beforeTheOpen;
int openAfterASwap(int folder, const char* name, int flags, mode_t mode) {
  if (!(flags & O_PATH) && beforeTheOpen) {
    beforeTheOpen();
    beforeTheOpen = nullptr;
  }
  return realOpenAt(folder, name, flags, mode);
}

TEST_F(LinkRule, ALinkSwappedInAfterTheLookupIsNotFollowed) {
  const fs::path file = shared() / "HISTORY.CSV";
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.name);
    writeText(file, "ours\n");
    realOpenAt = rt::realSystemCalls().openat;
    beforeTheOpen = [&] {
      fs::remove(file);
      fs::create_symlink(victim(), file);
      giveTo(file, kOtherUser);
    };
    rt::systemCalls().openat = openAfterASwap;
    const int code = testing_support::errorCodeOf([&] { use.use(file.string()); });
    rt::systemCalls() = rt::realSystemCalls();
    beforeTheOpen = nullptr;
    if (use.name != std::string("check before a save")) {
      EXPECT_EQ(code, rt::kPathFileAccessError);
    }
    EXPECT_EQ(readText(victim()), "keep");
    fs::remove(file);
  }
}

// Our own link that leads nowhere: a clear error at once, never a loop
// between making the file and opening it (the name is taken, the open finds
// nothing).
TEST(DanglingLink, IsAnErrorAtOnceForEveryUse) {
  TempDir dir;
  const std::string link = (dir / "HISTORY.CSV").string();
  fs::create_symlink("/nowhere/x", link);
  for (const Use& use : kUses) {
    SCOPED_TRACE(use.name);
    EXPECT_EQ(testing_support::errorCodeOf([&] { use.use(link); }),
              use.missingIsAnError ? rt::kFileNotFound : 0);
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

}  // namespace
