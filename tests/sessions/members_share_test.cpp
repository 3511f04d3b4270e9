// LEDGER's members' share on a real data set: every day's list counts for the
// calendar column, days 1 and 9 and each list's first and last slot
// included; the last 7 days are 7 days of the calendar before now.
#include <gtest/gtest.h>

#include <ctime>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// MBF bytes of the whole numbers 1 to 9.
const Value kValues[10] = {{},
                           {0x00, 0x00, 0x00, 0x81},
                           {0x00, 0x00, 0x00, 0x82},
                           {0x00, 0x00, 0x40, 0x82},
                           {0x00, 0x00, 0x00, 0x83},
                           {0x00, 0x00, 0x20, 0x83},
                           {0x00, 0x00, 0x40, 0x83},
                           {0x00, 0x00, 0x60, 0x83},
                           {0x00, 0x00, 0x00, 0x84},
                           {0x00, 0x00, 0x10, 0x84}};

// The moment `secondsAgo` before now, as the history writes it.
std::string momentAgo(long secondsAgo) {
  const std::time_t when = std::time(nullptr) - secondsAgo;
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

class MembersShareSession : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }

  // Each day's list of three slots: the first and the last for `memberOf(d)`
  // with value d, the middle one for nobody.
  void arrangeEveryDay(int (*memberOf)(int day)) {
    Bytes calendar = readBytes(dir_ / "DATA4");
    std::string totals = " 0 ";
    for (int day = 1; day <= 9; ++day) {
      const size_t first = static_cast<size_t>(day - 1) * 100 + 1;
      for (size_t slot = first; slot < first + 3; ++slot) {
        Bytes record(kValues[day].begin(), kValues[day].end());
        appendInt16(record, 2);
        appendInt16(record, slot == first + 1 ? kNone : memberOf(day));
        appendInt16(record, kNone);
        std::copy(record.begin(), record.end(),
                  calendar.begin() + static_cast<long>((slot - 1) * 10));
      }
      totals += " " + std::to_string(first + 2) + "  " + std::to_string(3 * day) + " ";
    }
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3", totals + "\r\n");
  }

  std::string shareScreen() {
    SessionResult r = run("LEDGER", "12\n\n0\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.screen;
  }
};

TEST_F(MembersShareSession, EveryDaysListCountsFromItsFirstSlotToItsLast) {
  // Days 1 to 4 for members 1 to 4, days 5 to 9 for member 5.
  arrangeEveryDay([](int day) { return day < 5 ? day : 5; });
  const std::string screen = shareScreen();
  // Member 5: two slots on each of days 5 to 9, value 2 * (5 + ... + 9).
  EXPECT_NE(screen.find("       1 ALEX            2       2 LOW       0       0           0"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("       4 DANA            2       8 "), std::string::npos) << screen;
  EXPECT_NE(screen.find("       5 EMIL           10      70 HIGH"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  AVERAGE              3.6      18           0       0           0"),
            std::string::npos)
      << screen;
}

TEST_F(MembersShareSession, DayNineAloneOnTheCalendar) {
  arrangeEveryDay([](int day) { return day == 9 ? 3 : 32767; });
  const std::string screen = shareScreen();
  EXPECT_NE(screen.find("       3 CHRIS           2      18 HIGH"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  AVERAGE              0.4     3.6"), std::string::npos) << screen;
}

// Two hours of margin either side of each bound, so that a change of the
// clocks (an hour) cannot move a job across it.
TEST_F(MembersShareSession, TheLastSevenDaysEndSevenDaysAgoNotSixNorEight) {
  const long hour = 3600, day = 24 * hour;
  std::string history = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";
  const struct {
    int member;
    long ago;
  } jobs[] = {{1, 7 * day - 2 * hour},
              {2, 7 * day + 2 * hour},
              {3, 6 * day + 2 * hour},
              {4, 60},
              {5, 8 * day},
              {1, 6 * day - 2 * hour}};
  for (const auto& job : jobs)
    history += momentAgo(job.ago) + "," + std::to_string(job.member) + ",X,2,WASH,101,10\r\n";
  history += "yesterday,4,X,2,WASH,101,10\r\n";
  writeText(dir_ / "HISTORY.CSV", history);
  const std::string screen = shareScreen();
  EXPECT_NE(
      screen.find("       1 ALEX            0       0           2      20 HIGH      2      20"),
      std::string::npos)
      << screen;
  EXPECT_NE(
      screen.find("       2 BEA             0       0           0       0 LOW       1      10"),
      std::string::npos)
      << screen;
  EXPECT_NE(
      screen.find("       3 CHRIS           0       0           1      10           1      10"),
      std::string::npos)
      << screen;
  EXPECT_NE(
      screen.find("       4 DANA            0       0           1      10           1      10"),
      std::string::npos)
      << screen;
  EXPECT_NE(
      screen.find("       5 EMIL            0       0           0       0 LOW       1      10"),
      std::string::npos)
      << screen;
  EXPECT_NE(
      screen.find("  AVERAGE                0       0         0.8       8         1.2      12"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find("1 LINE OF HISTORY.CSV COULD NOT BE READ AND IS LEFT OUT."),
            std::string::npos);
}

}  // namespace
