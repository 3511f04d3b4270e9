// The share-out's plan: even loads as far as the jobs and the members' room
// allow, ties to the lower person number, the same plan every time.
#include "programs/duties/share_out_plan.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) {
    const duties::SharePlan plan = planShareOut(c.candidates, c.values);
    std::vector<int> takers;
    for (const auto& taker : plan.takerOf) takers.push_back(taker ? static_cast<int>(*taker) : -1);
    EXPECT_EQ(takers, c.takers) << c.what;
    EXPECT_EQ(plan.loadAfter, c.loadAfter) << c.what;
  }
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
