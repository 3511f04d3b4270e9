#pragma once
// The share-out's plan: who is given which of the jobs that nobody has, so that
// the members' loads per day present come out as even as the jobs allow. It
// works on numbers alone (no file, no screen), so the same data always gives
// the same plan.
//
// A member's rate is their load over the days they are present in the weeks
// the load covers: a member back from a week away is compared by what they
// did on the days they were there. A job of a day of the week goes only to a
// member present that day; one of all week long or of any day, to a member
// present some day of the week.
//
// First the longest-processing-time rule: the jobs from the largest value
// down (ties: the lower slot first), each to the member of the lowest rate at
// that moment among those who may take it (ties: the lower person number). It
// puts every member within one job's value of the others wherever the loads
// they bring allow it. What it leaves uneven comes from the order of the big
// jobs, from the days members are away and from the members who have room for
// few, so then the member of the highest rate among those given a job is
// looked at against the members of the lowest rates, from the very lowest up:
// a job of the first moved to the other, or one job of each exchanged, the
// step that brings the two rates nearest, when it narrows the gap between
// them. Every such step lowers the sum over the members of load² / days, so
// the search ends; it ends where no step helps the member of the highest rate.
//
// The members are kept in ordered sets by rate, so that a plan costs about
// n log n in the members and the jobs, never a sort of every member a step.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace duties {

// Days of this week as bits: bit 0 Monday ... bit 6 Sunday.
inline constexpr std::uint8_t kEveryDayOfTheWeek = 0x7F;

struct ShareCandidate {
  double load = 0;  // what the member carries before the share-out
  int room = 0;     // how many jobs the member may be given (0: none)
  // The days present over which the load is compared; at least 1 for a
  // member who may be given a job.
  double daysPresent = 1;
  std::uint8_t presentThisWeek = kEveryDayOfTheWeek;
};

struct ShareJob {
  double value = 0;
  int day = 9;  // 1 to 7 Monday to Sunday; 8 all week long, 9 any day of the week
};

struct SharePlan {
  // For each job, the index of the candidate given it; nullopt where no member
  // who may take it has room left.
  std::vector<std::optional<size_t>> takerOf;
  std::vector<double> loadAfter;  // each candidate's load with the jobs given
};

// `jobs` in the order of their slots.
SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<ShareJob>& jobs);
// The same where every job may go to any member: `values` in slot order.
SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<double>& values);

// Whether a member present on `presentThisWeek` may take a job of `day`.
bool mayTake(std::uint8_t presentThisWeek, int day);

}  // namespace duties
