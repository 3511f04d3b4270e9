// The share-out's plan: even loads as far as the jobs and the members' room
// allow, ties to the lower person number, the same plan every time.
#include "programs/duties/share_out_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "programs/duties/share_out_week.h"

namespace {

using duties::planShareOut;
using duties::ShareCandidate;

struct Case {
  const char* what;
  std::vector<ShareCandidate> candidates;
  std::vector<double> values;
  std::vector<int> takers;  // -1: nobody
  std::vector<double> loadAfter;
};

TEST(ShareOutPlan, GivesEachJobSoThatTheLoadsComeOutEven) {
  const Case cases[] = {
      {"ties go to the lower number", {{0, 11}, {0, 11}}, {5}, {0}, {5, 0}},
      {"a member who carried more gets less", {{10, 11}, {0, 11}}, {5, 5}, {1, 1}, {10, 10}},
      {"largest first", {{0, 11}, {0, 11}}, {1, 9, 8}, {1, 0, 1}, {9, 9}},
      // Largest first alone gives 7 and 5; exchanging a 3 for a 2 gives 6 and 6.
      {"an exchange evens out", {{0, 11}, {0, 11}}, {3, 3, 2, 2, 2}, {1, 1, 0, 0, 0}, {6, 6}},
      // Nothing to gain: the 9 cannot leave member 0 without making another the heaviest.
      {"no step that only reverses the gap",
       {{0, 1}, {0, 3}, {0, 3}},
       {9, 1, 1, 1},
       {0, 1, 2, 1},
       {9, 2, 1}},
      {"no room, no job", {{0, 0}, {0, 1}}, {4, 3}, {1, -1}, {0, 4}},
      {"room is never exceeded", {{0, 1}, {50, 11}}, {1, 1, 1}, {0, 1, 1}, {1, 52}},
      // Of the steps that narrow the gap that largest first leaves, the one
      // that brings the two nearest ends at 17 and 17; the largest step would
      // leave 16 and 18.
      {"the step that brings the two nearest",
       {{1, 3}, {5, 2}},
       {6, 3, 9, 3, 7},
       {0, 1, 1, 0, 0},
       {17, 17}},
      {"the nearest again, where the largest would leave 9 and 11",
       {{1, 3}, {3, 2}},
       {1, 6, 4, 4, 1},
       {1, 1, 0, 0, 0},
       {10, 10}},
      {"of two lightest alike, the lower number",
       {{4, 11}, {2, 11}, {2, 11}},
       {2, 2},
       {1, 2},
       {4, 4, 4}},
      // Two steps of the evening-out bring the two as near as each other: the
      // first in the jobs' order is taken, every time.
      {"of steps alike, the first",
       {{5, 11}, {2, 11}},
       {5, 3, 4, 5, 4, 4},
       {1, 0, 0, 1, 0, 1},
       {16, 16}},
  };
  for (const Case& c : cases) {
    const duties::SharePlan plan = planShareOut(c.candidates, c.values);
    std::vector<int> takers;
    for (const auto& taker : plan.takerOf) takers.push_back(taker ? static_cast<int>(*taker) : -1);
    EXPECT_EQ(takers, c.takers) << c.what;
    EXPECT_EQ(plan.loadAfter, c.loadAfter) << c.what;
  }
}

struct DaysCase {
  const char* what;
  std::vector<ShareCandidate> candidates;
  std::vector<duties::ShareJob> jobs;
  std::vector<int> takers;  // -1: nobody
};

// Loads compared per day present, and no job of a day a member is away; each
// plan here is the best these jobs allow.
TEST(ShareOutPlan, ComparesPerDayPresentAndGivesNoJobOfADayAway) {
  constexpr std::uint8_t kAwayTuesday = duties::kEveryDayOfTheWeek & ~0x02;
  const DaysCase cases[] = {
      {"35 days present against 14: five jobs to two",
       {{0, 11, 35}, {0, 11, 14}},
       {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},
       {0, 1, 0, 0, 1, 0, 0}},
      {"back from a week away, a load of 10 over 28 days weighs as 12.5 over 35",
       {{12, 11, 35}, {10, 11, 28}},
       {{5, 3}},
       {0}},
      {"away on Tuesday: no Tuesday job, however light",
       {{0, 11, 34, kAwayTuesday}, {30, 11}},
       {{5, 2}, {5, 3}},
       {1, 0}},
      {"all week and any day: only to a member present some day of the week",
       {{0, 11, 28, 0}, {30, 11, 35, 0x40}},
       {{5, 8}, {5, 9}, {5, 7}, {5, 1}},
       {1, 1, 1, -1}},
      {"an exchange only where both may take what they are given",
       {{0, 11, 35, kAwayTuesday}, {0, 11}},
       {{9, 2}, {4, 1}, {4, 1}, {1, 2}},
       {1, 0, 0, 1}},
  };
  for (const DaysCase& c : cases) {
    const duties::SharePlan plan = planShareOut(c.candidates, c.jobs);
    std::vector<int> takers;
    for (const auto& taker : plan.takerOf) takers.push_back(taker ? static_cast<int>(*taker) : -1);
    EXPECT_EQ(takers, c.takers) << c.what;
  }
}

// A case from another tracker: two members, jobs of half an hour, one of each
// day's always the first member's (assigned by hand), eight more a day shared
// out, for a month of 31 days, a week at a time. "Who least did first" by count
// gives each four of the eight a day: 77.5 hours against 62. The share-out,
// counting the hand-assigned job in the load, gives each within one job of
// 69.75.
TEST(ShareOutPlan, AHandAssignedJobCountsInTheLoad) {
  constexpr double kJob = 0.5;
  double done[2] = {0, 0};
  for (int firstDay = 0; firstDay < 31; firstDay += 7) {
    const int days = std::min(7, 31 - firstDay);
    duties::ShareOutWeek week;
    for (int m = 0; m < 2; ++m) {
      duties::WeekMember member;
      member.person = static_cast<float>(m + 1);
      member.freeEntries = 8 * 7;
      member.daysPresent = 35;
      member.doneLately = done[m];  // the month so far: within four weeks
      week.members.push_back(member);
    }
    week.members[0].onCalendar = kJob * days;
    for (int day = 1; day <= days; ++day)
      for (int j = 0; j < 8; ++j)
        week.open.push_back({static_cast<float>(100 * day + j), day, 2, kJob, std::nullopt});
    const duties::Proposal p = duties::proposeShareOut(week);
    done[0] += kJob * days;
    for (const auto& person : p.personOf) done[static_cast<size_t>(*person) - 1] += kJob;
  }
  EXPECT_EQ(done[0] + done[1], 139.5);
  EXPECT_LE(std::abs(done[0] - 69.75), kJob) << done[0];
  EXPECT_LE(std::abs(done[1] - 69.75), kJob) << done[1];
}

// Many members, many jobs: the spread of the loads stays below the largest
// job, however uneven the loads the members bring.
TEST(ShareOutPlan, TheSpreadStaysBelowTheLargestJob) {
  std::vector<ShareCandidate> candidates;
  for (int m = 0; m < 30; ++m) candidates.push_back({static_cast<double>((m * 37) % 41), 11});
  std::vector<double> values;
  for (int j = 0; j < 100; ++j) values.push_back(1 + (j * 7919) % 20);
  const duties::SharePlan plan = planShareOut(candidates, values);
  const auto [low, high] = std::minmax_element(plan.loadAfter.begin(), plan.loadAfter.end());
  EXPECT_LT(*high - *low, 20);
  EXPECT_EQ(planShareOut(candidates, values).takerOf, plan.takerOf);
}

}  // namespace
