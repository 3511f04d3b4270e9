// Away periods through the programs: recorded, shown, changed and removed in
// CREW, by its menu and its command line, and carried by copies and put-backs.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class AwaySession : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
  std::string away() { return fs::exists(dir_ / "AWAY.DAT") ? readText(dir_ / "AWAY.DAT") : ""; }
};

TEST_F(AwaySession, ACopyCarriesTheAwayPeriodsAndAPutBackGivesThemBack) {
  const std::string periods = "    2 2027-01-11 2027-01-17\n";
  writeText(dir_ / "AWAY.DAT", periods);
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  const fs::path copy = copiesIn(dir_.path()).at(0);
  EXPECT_EQ(readText(copy / "AWAY.DAT"), periods);

  writeText(dir_ / "AWAY.DAT", "    3 2027-02-01 2027-02-01\n");
  SessionResult r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(away(), periods);

  // A copy without away periods puts back a set without them.
  fs::remove(copy / "AWAY.DAT");
  r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(fs::exists(dir_ / "AWAY.DAT"));

  // One that is not as CREW writes it is refused before anything changes.
  writeText(dir_ / "AWAY.DAT", periods);
  writeText(copy / "AWAY.DAT", "    2 2027-01-17 2027-01-11\n");
  r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(asOneLine(r.errors).find("AWAY.DAT IN IT IS DAMAGED"), std::string::npos) << r.errors;
  EXPECT_EQ(away(), periods);
}

}  // namespace
