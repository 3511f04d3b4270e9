// The names of copies: the moment a copy was read, and a number after it
// where copies of one second share it; listed newest first, the number
// counting as a number.
#include <gtest/gtest.h>

#include "programs/setup/copy_folders.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

TEST(CopyNames, AreTheMomentAndANumberFromTwoUp) {
  // A number runs from 2 to 99 without a leading zero. 1 is refused because the first copy of a
  // second carries no number, as the names made below show.
  const std::pair<const char*, bool> cases[] = {
      {"BACKUP-2027-01-04-120000", true},     {"BACKUP-2027-01-04-120000-2", true},
      {"BACKUP-2027-01-04-120000-99", true},  {"BACKUP-2027-01-04-120000-1", false},
      {"BACKUP-2027-01-04-120000-02", false}, {"BACKUP-2027-01-04-120000-100", false},
      {"BACKUP-2027-01-04-120000-", false},   {"BACKUP-2027-01-04-120000-x", false},
      {"BACKUP-2027-01-04-120000.2", false},  {"BACKUP-2027-01-04-1200", false},
      {".BACKUP-2027-01-04-120000", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(setup::isCopyFolderName(name), valid) << name;
  EXPECT_EQ(setup::copyFolderName("2027-01-04-120000", 1), "BACKUP-2027-01-04-120000");
  EXPECT_EQ(setup::copyFolderName("2027-01-04-120000", 12), "BACKUP-2027-01-04-120000-12");
  // The number is dropped and the time gets its colons back.
  EXPECT_EQ(setup::momentOfCopy("BACKUP-2027-01-04-120000-12"), "2027-01-04 12:00:00");
}

TEST(CopyNames, AreListedNewestFirst) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  // Made in no useful order. As plain text -9 would rank above -10; as numbers 10 is newer. The
  // name without a number is the oldest of its second, below -2, and 115959-3 comes last because
  // the moment outweighs the number.
  for (const char* name :
       {"BACKUP-2027-01-04-120000-9", "BACKUP-2027-01-04-120000", "BACKUP-2027-01-04-120000-10",
        "BACKUP-2027-01-04-115959-3", "BACKUP-2027-01-04-120001", "BACKUP-2027-01-04-120000-2"})
    std::filesystem::create_directory(dir / name);
  EXPECT_EQ(setup::copiesInDataFolder(),
            (std::vector<std::string>{"BACKUP-2027-01-04-120001", "BACKUP-2027-01-04-120000-10",
                                      "BACKUP-2027-01-04-120000-9", "BACKUP-2027-01-04-120000-2",
                                      "BACKUP-2027-01-04-120000", "BACKUP-2027-01-04-115959-3"}));
}

}  // namespace
