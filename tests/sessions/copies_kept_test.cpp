// `SETUP --backup --keep N` and the copy screen remove all but the newest
// copies once the new one is whole; only whole copies made by SETUP go.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Runs SETUP in a sample folder and compares the copies found there before and after. SetUp makes
// the data set and one genuine backup, which has to succeed because every further copy is cloned
// from it. Clones differ from it just in the stamp in their name, so a test can lay out years of
// copies at once and then spoil some. The lists come newest first, and the tests rely on that
// order when they take the front or second entry.
class KeptCopies : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    SessionResult r = runCommand("./SETUP --backup");
    ASSERT_EQ(r.status, 0) << r.errors;
    made_ = copiesIn(dir_.path())[0];
  }
  // A whole copy of an earlier moment: the one made, under another name.
  fs::path olderCopy(const std::string& stamp) {
    const fs::path copy = dir_ / ("BACKUP-" + stamp);
    fs::copy(made_, copy);
    return copy;
  }
  std::vector<std::string> copyNames() {
    std::vector<std::string> names;
    for (const fs::path& copy : copiesIn(dir_.path())) names.push_back(copy.filename().string());
    return names;
  }
  fs::path made_;
};

TEST_F(KeptCopies, OnlyTheNewestWholeCopiesMadeBySetupStayAndNothingElseIsTouched) {
  const fs::path oldest = olderCopy("2020-01-01-000000");
  const fs::path older = olderCopy("2020-01-02-000000");
  const fs::path old = olderCopy("2020-01-03-000000");
  // What is not a whole copy made by SETUP, in the guise of old copies.
  const fs::path unmarked = olderCopy("2019-01-01-000000");
  fs::remove(unmarked / "COPY.WHOLE");
  const fs::path extra = olderCopy("2019-01-02-000000");
  writeText(extra / "NOTES.TXT", "mine\n");
  const fs::path shorter = olderCopy("2019-01-03-000000");
  fs::resize_file(shorter / "DATA4", 8990);
  const fs::path missing = olderCopy("2019-01-03-120000");
  fs::remove(missing / "DATA3");  // listed in its COPY.WHOLE
  const fs::path badMark = olderCopy("2019-01-04-000000");
  writeText(badMark / "COPY.WHOLE", "DATA4 9000\n");
  fs::create_directory(dir_ / "elsewhere");
  fs::copy(made_, dir_ / "elsewhere" / "x");
  fs::create_directory_symlink("elsewhere/x", dir_ / "BACKUP-2019-01-05-000000");
  writeText(dir_ / "BACKUP-2019-01-06-000000", "a file\n");
  const std::vector<std::string> before = copyNames();

  SessionResult r = runCommand("./SETUP --backup --keep 3");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string newest = copyNames().front();
  EXPECT_NE(newest, made_.filename().string());
  EXPECT_EQ(r.screen,
            asOnTheScreen("A COPY OF THE DATA SET IS KEPT IN " + (dir_ / newest).string() +
                          ".\nTHE OLDER COPY " + oldest.string() + " IS REMOVED.\nTHE OLDER COPY " +
                          older.string() + " IS REMOVED.\n"));
  std::vector<std::string> left = before;
  std::erase(left, oldest.filename().string());
  std::erase(left, older.filename().string());
  left.insert(left.begin(), newest);
  EXPECT_EQ(copyNames(), left);
  EXPECT_TRUE(fs::exists(dir_ / "elsewhere" / "x" / "DATA4"));
  EXPECT_EQ(readText(extra / "NOTES.TXT"), "mine\n");

  // The copy just made stays whatever sorts after it, and one dated later
  // than now (a clock once set ahead) is kept and counts for nothing.
  olderCopy("2999-01-01-000000");
  r = runCommand("./SETUP --backup --keep 1");
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> names = copyNames();
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with("BACKUP-202"); }),
            1);
  EXPECT_TRUE(fs::exists(dir_ / "BACKUP-2999-01-01-000000"));
  EXPECT_NE(asOneLine(r.screen).find("BACKUP-2999-01-01-000000 IS DATED LATER THAN NOW"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(fs::exists(unmarked));
}

TEST_F(KeptCopies, ACountThatIsNotAWholeNumberFromOneUpDoesNothing) {
  olderCopy("2020-01-01-000000");
  const std::vector<std::string> before = copyNames();
  for (const char* n : {"0", "-1", "x", "1.5", "", "99999999"}) {
    SCOPED_TRACE(n);
    SessionResult r = runCommand(std::string("./SETUP --backup --keep '") + n + "'");
    EXPECT_EQ(r.status, 2);
    // An unchanged list also shows that no new copy was made before the count was refused.
    EXPECT_EQ(copyNames(), before);
  }
}

TEST_F(KeptCopies, TheCopyScreenOffersToKeepTheNewestOnly) {
  olderCopy("2020-01-01-000000");
  olderCopy("2020-01-02-000000");
  // Three copies plus the new one make 4, so 5 is refused and asked again; 2 then removes 4 - 2 =
  // 2.
  SessionResult r = run("SETUP", "2\n5\n2\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THIS FOLDER HOLDS 4 COPIES MADE BY SETUP.\n"
                          "HOW MANY OF THE NEWEST DO YOU WISH TO KEEP (0 KEEPS ALL)? "
                          "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 4 \n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("THE OLDEST 2 COPIES ARE REMOVED.\n"), std::string::npos) << r.screen;
  ASSERT_EQ(copiesIn(dir_.path()).size(), 2u);
  EXPECT_EQ(copiesIn(dir_.path())[1], made_);

  // 0 keeps them all; one copy alone asks nothing.
  r = run("SETUP", "2\n0\n\n4\n");
  EXPECT_EQ(copiesIn(dir_.path()).size(), 3u);
  for (const fs::path& copy : copiesIn(dir_.path())) fs::remove_all(copy);
  // The replies hold no count here: with the folder emptied, the new copy is alone.
  r = run("SETUP", "2\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.find("HOW MANY"), std::string::npos);
  // Two ask already, and keeping one removes the other.
  r = run("SETUP", "2\n1\n\n4\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THIS FOLDER HOLDS 2 COPIES MADE BY SETUP.\n"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("THE OLDEST COPY IS REMOVED.\n"), std::string::npos) << r.screen;
  EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);
}

}  // namespace
