// A year of sharing out: the spread of what the members did, under DUTIES'
// share-out against "who least did first" by count and round robin.

#include "support/share_out_year.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_support.h"

namespace {

using share_out_year::Sharing;
using testing_support::ScopedCwd;
using testing_support::TempDir;

// Runs one year in a fresh folder made current for the run, so that no way of sharing meets
// another's files. `here` is declared after `dir` and so destroyed first: the working directory is
// left before the folder's own object ends.
share_out_year::YearResult yearOf(Sharing sharing, const share_out_year::YearPlan& plan) {
  TempDir dir;
  ScopedCwd here(dir.path());
  return share_out_year::runYear(sharing, plan);
}

TEST(ShareOutYear, SpreadStaysWithinOneJobAndFarBelowTheOtherWays) {
  share_out_year::YearPlan plan;
  // One plan, and so one seed, serves all three runs: the spreads compare only over the same work.
  plan.seed = testing_support::firstSeed();
  const auto even = yearOf(Sharing::Even, plan);
  const auto byCount = yearOf(Sharing::LeastCountFirst, plan);
  const auto roundRobin = yearOf(Sharing::RoundRobin, plan);
  std::ostringstream figures;
  figures << "spread over " << plan.weeks << " weeks, " << plan.members << " members, "
          << even.jobsDone << " jobs: share-out " << even.spread << ", who least did first "
          << byCount.spread << ", round robin " << roundRobin.spread << " (largest job "
          << even.largestValue << ")";
  testing_support::reportFigures("share-out year", figures.str());

  EXPECT_EQ(even.jobsDone, byCount.jobsDone);
  EXPECT_EQ(even.jobsDone, roundRobin.jobsDone);
  EXPECT_LE(even.spread, even.largestValue);
  // Strict and tenfold: an even spread of 12 needs more than 120 from each of the others.
  EXPECT_LT(even.spread * 10, byCount.spread);
  EXPECT_LT(even.spread * 10, roundRobin.spread);
}

// Each member away one or two weeks: scaled to a whole year present, every
// member's year stays within one job's value of every other's, far below the
// other ways scaled the same; a member back from a week away does, over the
// next four weeks, no more per day present than the others, within a job.
TEST(ShareOutYear, WithAbsencesTheYearPerDayPresentStaysWithinOneJob) {
  share_out_year::YearPlan plan;
  plan.seed = testing_support::firstSeed();
  plan.absences = true;
  const auto even = yearOf(Sharing::Even, plan);
  const auto byCount = yearOf(Sharing::LeastCountFirst, plan);
  const auto roundRobin = yearOf(Sharing::RoundRobin, plan);
  std::ostringstream figures;
  figures << "with absences, spread of the years scaled to a whole year present: share-out "
          << even.scaledSpread << ", who least did first " << byCount.scaledSpread
          << ", round robin " << roundRobin.scaledSpread << "; the most a member back from a week "
          << "away did beyond the others in four weeks: " << even.worstReturn << " (largest job "
          << even.largestValue << ")";
  testing_support::reportFigures("share-out year", figures.str());

  EXPECT_EQ(even.jobsDone, byCount.jobsDone);
  EXPECT_LE(even.scaledSpread, even.largestValue);
  EXPECT_LT(even.scaledSpread * 10, byCount.scaledSpread);
  EXPECT_LT(even.scaledSpread * 10, roundRobin.scaledSpread);
  EXPECT_LE(even.worstReturn, even.largestValue);
}

}  // namespace
