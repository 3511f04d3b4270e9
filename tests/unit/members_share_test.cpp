// The members' share: the marks at their thresholds, each column's average,
// and the last 7 days counted on the calendar.
#include "programs/ledger/members_share.h"

#include <gtest/gtest.h>

namespace {

using ledger::Mark;

TEST(MembersShare, HighAndLowStartJustPastTheirThresholds) {
  struct Case {
    double value, average;
    Mark mark;
  };
  const Case cases[] = {
      {15, 10, Mark::None},   {15.01, 10, Mark::High}, {14.99, 10, Mark::None},
      {5, 10, Mark::None},    {4.99, 10, Mark::Low},   {5.01, 10, Mark::None},
      {10, 10, Mark::None},   {0, 10, Mark::Low},      {0, 0, Mark::None},
      {7, 0, Mark::None},     {3, 2, Mark::None},      {3.5, 2, Mark::High},
      {0.3, 0.2, Mark::None}, {0.1, 0.2, Mark::None},  {0.09, 0.2, Mark::Low},
      {1e6, 0.5, Mark::High},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ledger::markOf(c.value, c.average), c.mark) << c.value << " of " << c.average;
}

TEST(MembersShare, EachColumnHasItsOwnAverage) {
  std::vector<ledger::MemberShare> shares(4);
  shares[0].onCalendar = {2, 20};
  shares[1].onCalendar = {1, 4};
  shares[2].lastSevenDays = {3, 9};
  shares[3].inAll = {8, 100};
  shares[0].inAll = {4, 0.5};
  const ledger::MemberShare average = ledger::averageOf(shares);
  EXPECT_DOUBLE_EQ(average.onCalendar.jobs, 0.75);
  EXPECT_DOUBLE_EQ(average.onCalendar.value, 6);
  EXPECT_DOUBLE_EQ(average.lastSevenDays.jobs, 0.75);
  EXPECT_DOUBLE_EQ(average.lastSevenDays.value, 2.25);
  EXPECT_DOUBLE_EQ(average.inAll.jobs, 3);
  EXPECT_DOUBLE_EQ(average.inAll.value, 25.125);
  EXPECT_DOUBLE_EQ(ledger::averageOf({}).inAll.value, 0);
}

// "Now" at the start of a month, so that the week reaches into the month
// before: a job done at the week's first second counts, one a second
// earlier does not, and one 6 days and a bit ago does.
TEST(MembersShare, TheLastSevenDaysAreSevenCalendarDaysUpToNow) {
  const rt::LocalMoment now{2024, 3, 3, 12, 0, 0};
  const std::int64_t weekAgo = ledger::weekBefore(now);
  struct Case {
    const char* doneAt;
    bool inTheWeek;
  };
  const Case cases[] = {
      {"2024-02-25T12:00:00", true}, {"2024-02-25T11:59:59", false}, {"2024-02-26T11:00:00", true},
      {"2024-02-26T12:00:01", true}, {"2024-02-29T00:00:00", true},  {"2024-03-03T12:00:00", true},
      {"2024-03-04T08:00:00", true}, {"2023-03-03T12:00:00", false}, {"2024-02-18T12:00:00", false},
  };
  for (const Case& c : cases) {
    std::vector<ledger::MemberShare> shares = ledger::calendarShares(2, {});
    ledger::countJobDone(shares, {c.doneAt, 2, "BEA", 3, "SWEEP", 102, 5}, weekAgo);
    EXPECT_EQ(shares[1].inAll.jobs, 1) << c.doneAt;
    EXPECT_EQ(shares[1].lastSevenDays.jobs, c.inTheWeek ? 1 : 0) << c.doneAt;
    EXPECT_EQ(shares[0].inAll.jobs, 0) << c.doneAt;
  }
  // A member the roster no longer has counts for nobody.
  std::vector<ledger::MemberShare> shares = ledger::calendarShares(2, {{3, 5}, {0, 5}});
  ledger::countJobDone(shares, {"2024-03-01T00:00:00", 3, "GONE", 3, "SWEEP", 102, 5}, weekAgo);
  for (const ledger::MemberShare& share : shares)
    EXPECT_EQ(share.inAll.jobs + share.onCalendar.jobs, 0);
}

// Marks per day present: a member back from a holiday who did as much per
// day present as the others is not LOW; one present no day is not marked.
TEST(MembersShare, MarksCompareTheValuePerDayPresent) {
  std::vector<ledger::MemberShare> shares(4);
  const double inAll[] = {70, 40, 100, 0};
  for (size_t i = 0; i < 4; ++i) shares[i].inAll = {1, inAll[i]};
  // 70 over 35 days, 40 over 20, 100 over 35, nothing over 0: the group's
  // 210 over 90 days, 2.33 a day.
  const std::vector<ledger::DaysPresent> days = {{7, 7, 35}, {0, 7, 20}, {7, 7, 35}, {0, 0, 0}};
  const auto marks = ledger::marksPerDayPresent(shares, days);
  EXPECT_EQ(marks[0].inAll, Mark::None);
  EXPECT_EQ(marks[1].inAll, Mark::None) << "40 in all is 2 a day present";
  EXPECT_EQ(marks[2].inAll, Mark::None);
  EXPECT_EQ(marks[3].inAll, Mark::None) << "present on no day";
  shares[1].inAll = {1, 20};  // 1 a day, below half of the group's 2.11
  EXPECT_EQ(ledger::marksPerDayPresent(shares, days)[1].inAll, Mark::Low);
  shares[2].inAll = {1, 180};  // 5.1 a day, above one and a half times 3.0
  EXPECT_EQ(ledger::marksPerDayPresent(shares, days)[2].inAll, Mark::High);
}

TEST(MembersShare, DaysPresentInEachPeriodLessTheDaysAway) {
  const df::AwayPeriods away = *df::awayPeriodsIn(
      "    1 2027-01-01 2027-01-05\n"
      "    2 2026-12-01 2026-12-10\n");
  const df::Date today = *df::parseDate("2027-01-06");  // a Wednesday
  const auto days = ledger::daysPresentOf(3, away, today, df::parseDate("2026-11-27"));
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].thisWeek, 5) << "away Monday and Tuesday of the week";
  EXPECT_EQ(days[0].lastSevenDays, 2) << "the 31st and today";
  EXPECT_EQ(days[0].inAll, 41 - 5);
  EXPECT_EQ(days[1].inAll, 41 - 10);
  EXPECT_EQ(days[2].inAll, 41);
  EXPECT_FALSE(ledger::awaySomeDay(days[2], days[2]));
  EXPECT_TRUE(ledger::awaySomeDay(days[1], days[2]));
  EXPECT_EQ(ledger::daysPresentOf(1, away, today, std::nullopt)[0].inAll, 1) << "no report yet";
}

}  // namespace
