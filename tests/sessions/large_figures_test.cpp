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

}  // namespace
