// Lists that never point at the wrong job: after Tuesday is arranged again
// (slot 103 holds job 5 for nobody now) and a job the calendar gives BEA
// fell off her full list (job 6 at slot 801), SIGNON leaves out the entry
// that points at the wrong job, the dry run tells what the tidy would do and
// changes nothing, and the tidy makes her list agree with the calendar.
#include <gtest/gtest.h>

#include <string>

#include "support/job_report_fixture.h"

using namespace testing_support;

namespace {

class TidyLists : public JobReport {
 protected:
  void rearrange() { rearrangeTuesday(); }
};

TEST_F(TidyLists, SignonTheDryRunAndTheTidyAgreeWithTheCalendar) {
  rearrange();
  const Bytes before = readBytes(dir_ / "RECORDS1");
  SessionResult r = run("SIGNON", "2\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("YOUR SCHEDULE LIST:\n"
                          "   (JOB 4 AT SLOT 103 IS LEFT OUT: THE SLOT HOLDS ANOTHER JOB NOW.)\n"
                          "   NOTHING MORE IS SCHEDULED FOR YOU.\n"),
            std::string::npos)
      << r.screen;

  r = runCommand("./DUTIES --tidy-lists --dry-run");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen,
            "MEMBER 2: JOB 4 AT SLOT 103 WOULD BE LEFT OUT (THE SLOT HOLDS JOB 5 NOW).\n"
            "MEMBER 2: JOB 2 AT SLOT 101 WOULD BE ADDED (THE CALENDAR GIVES IT).\n"
            "MEMBER 2: JOB 6 AT SLOT 801 WOULD BE ADDED (THE CALENDAR GIVES IT).\n");
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), before);

  r = runCommand("printf '1234\\n' | ./DUTIES --tidy-lists");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), before);
  r = runCommand("printf '4711\\n' | ./DUTIES --tidy-lists");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("MEMBER 2: JOB 6 AT SLOT 801 IS ADDED (THE CALENDAR GIVES IT).\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), beaTidied());

  r = run("SIGNON", "2\nn\nn\n0\n");
  EXPECT_NE(r.screen.find("YOUR SCHEDULE LIST:\n"
                          "   JOB    2  WASH THE DISHES                 AT SLOT  101  TUESDAY\n"
                          "   JOB    6  "),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("LEFT OUT"), std::string::npos);
  r = runCommand("./DUTIES --tidy-lists --dry-run");
  EXPECT_EQ(r.screen, "EVERY MEMBER'S LIST AGREES WITH THE CALENDAR.\n");
}

// A job BEA reported this week stays on the calendar in her name (it recurs)
// but is not hers to do again: the tidy does not add it back.
TEST_F(TidyLists, AJobReportedThisWeekIsNotAddedBack) {
  putBack();
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);  // the once-only job 3
  ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);  // job 4 at 103
  const SessionResult r = runCommand("./DUTIES --tidy-lists --dry-run");
  EXPECT_EQ(r.screen, "MEMBER 2: JOB 2 AT SLOT 101 WOULD BE ADDED (THE CALENDAR GIVES IT).\n");
}

}  // namespace

namespace {

// BEA's current job, slot 102, now names CHRIS: SIGNON says so beside it.
TEST_F(TidyLists, ACurrentJobTheCalendarNoLongerGivesIsToldSo) {
  putBack();
  Bytes calendar = readBytes(dir_ / "DATA4");
  calendar[101 * 10 + 6] = 0x03;
  writeBytes(dir_ / "DATA4", calendar);
  const SessionResult r = run("SIGNON", "2\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(
      r.screen.find("AT SLOT  102  TUESDAY\n"
                    "   (THE CALENDAR NO LONGER GIVES YOU SLOT 102 FOR IT: ASK THE MANAGER.)\n"),
      std::string::npos)
      << r.screen;
}

}  // namespace

namespace {

// BEA's list is full (eleven jobs at 801 to 811, all hers on the calendar) and
// PLANNER dropped job 2 at 812 from it, which the calendar still gives her:
// the tidy says there is no room, and changes nothing.
TEST_F(TidyLists, AFullListHasNoRoomForTheSlotItDroppedAndTheTidySaysSo) {
  putBack();
  Bytes calendar = readBytes(dir_ / "DATA4");
  Bytes bea = beaAtTheOnceOnlyJob();
  for (int i = 0; i < 12; ++i) {
    const int slot = 801 + i;
    const Bytes record{0x00, 0x00, 0x00, 0x82, 0x02, 0x00, 0x02, 0x00, 0xFF, 0x7F};
    std::copy(record.begin(), record.end(), calendar.begin() + (slot - 1) * 10);
    if (i < 11) {
      const Bytes entry{0x02, 0x00, static_cast<std::uint8_t>(slot & 0xFF),
                        static_cast<std::uint8_t>(slot >> 8)};
      std::copy(entry.begin(), entry.end(), bea.begin() + 87 + i * 4);
    }
  }
  writeBytes(dir_ / "DATA4", calendar);
  setMember(2, bea);
  writeText(dir_ / "DATA3",
            " 7  1  0  103  18  200  0  300  0  400  0  500  0  600  0  700  0  812  24 \r\n");
  SessionResult r = runCommand("printf '4711\\n' | ./DUTIES --tidy-lists");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Tuesday's 101 and 103 are hers on the calendar too, with no room either.
  EXPECT_NE(r.screen.find("MEMBER 2: JOB 2 AT SLOT 812 IS GIVEN BY THE CALENDAR, BUT THE LIST HAS "
                          "NO ROOM\nFOR IT.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(member(2), bea);
  r = run("SIGNON", "2\nn\nn\n0\n");
  EXPECT_EQ(r.screen.find("AT SLOT  812"), std::string::npos);
  EXPECT_EQ(occurrences(r.screen, "   JOB    2  WASH THE DISHES"), 11u);
}

}  // namespace
