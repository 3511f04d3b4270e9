// Figures as large as a file can make them keep their columns: a day total at
// the end of a line runs into no other figure, and every line fits the screen.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"
#include "support/screen_width.h"

using namespace testing_support;

namespace {

class LargeFigures : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
};

TEST_F(LargeFigures, TheDayTotalsKeepTheirColumnOnThePublicRecord) {
  writeText(dir_ / "DATA3",
            " 0  1  3276272000.5  100  0  200  0  300  0  400  0  500  0  600  0  700  0  800 "
            "-1.234567E+38 \r\n");
  const SessionResult r = run("LEDGER", "0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("   1 - MONDAY              1-100     1                 2 3276272128\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("   9 - ANY DAY OF THE WEEK 801-900   EMPTY           801 -1.235E+38\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(linesWiderThanTheScreen(r.screen).empty()) << r.screen;
}

// A slot's value as large as its four bytes hold (2^126), of a once-only job:
// the value keeps a blank on each side and the line fits the screen.
TEST_F(LargeFigures, ASlotsValueKeepsItsColumnInTheDaysList) {
  Bytes calendar = readBytes(dir_ / "DATA4");
  Bytes slot{0x00, 0x00, 0x00, 0xFF};
  appendInt16(slot, 2);
  appendInt16(slot, 1);
  appendInt16(slot, 32766);  // once only
  std::copy(slot.begin(), slot.end(), calendar.begin());
  writeBytes(dir_ / "DATA4", calendar);
  const SessionResult r = run("LEDGER", "1\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("WASH THE DISHES               9E+37       1 ALEX          ONCE\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(linesWiderThanTheScreen(r.screen).empty()) << r.screen;
}

// A job's value as large as its four bytes hold, on the roster and as an
// open slot of the share-out: every line fits, each figure keeps a blank.
TEST_F(LargeFigures, AJobsValueKeepsItsColumnInTheRosterAndTheShareOut) {
  const Bytes huge{0x00, 0x00, 0x00, 0xFF};
  Bytes jobs = readBytes(dir_ / "JOBS2");
  std::copy(huge.begin(), huge.end(), jobs.begin() + 139 + 135);  // job 2
  writeBytes(dir_ / "JOBS2", jobs);
  Bytes calendar = readBytes(dir_ / "DATA4");
  Bytes slot = huge;
  appendInt16(slot, 2);
  appendInt16(slot, kNone);
  appendInt16(slot, kNone);
  std::copy(slot.begin(), slot.end(), calendar.begin());
  writeBytes(dir_ / "DATA4", calendar);
  Bytes alex = member(1);
  alex[83] = 2;  // signed on: current job 2
  setMember(1, alex);

  const SessionResult list = run("DUTIES", "1\n\n3\n");
  ASSERT_EQ(list.status, 0) << list.errors;
  EXPECT_NE(list.screen.find("    2 8.51E+37  WASH THE DISHES\n"), std::string::npos)
      << list.screen;
  EXPECT_TRUE(linesWiderThanTheScreen(list.screen).empty()) << list.screen;

  const SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
  ASSERT_EQ(dry.status, 0) << dry.errors;
  EXPECT_NE(dry.screen.find("    1  MONDAY                   2 8.51E+37      1 ALEX\n"),
            std::string::npos)
      << dry.screen;
  EXPECT_TRUE(linesWiderThanTheScreen(dry.screen).empty()) << dry.screen;
}

}  // namespace
