#pragma once
// The share-out's plan: who is given which of the jobs that nobody has, so that
// the members' loads come out as even as the jobs allow. It works on numbers
// alone (no file, no screen), so the same data always gives the same plan.
//
// First the longest-processing-time rule: the jobs from the largest value
// down (ties: the lower slot first), each to the member who carries the least
// at that moment among those who may take one more (ties: the lower person
// number). It puts every member within one job's value of the others wherever
// the loads they bring allow it. What it leaves uneven comes from the order of
// the big jobs and from the members who have room for few, so then the member
// carrying the most of those who were given a job is looked at against the
// members carrying least, from the very least up: a job of the first moved to
// the other, or one job of each exchanged, when that narrows the gap between
// the two without reversing it. Every such step lowers the sum of the squared
// loads, so the search ends; it ends where no step helps the member carrying
// the most.

#include <cstddef>
#include <optional>
#include <vector>

namespace duties {

struct ShareCandidate {
  double load = 0;  // what the member carries before the share-out
  int room = 0;     // how many jobs the member may be given (0: none)
};

struct SharePlan {
  // For each job, the index of the candidate given it; nullopt where no member
  // has room left.
  std::vector<std::optional<size_t>> takerOf;
  std::vector<double> loadAfter;  // each candidate's load with the jobs given
};

// `values`: the jobs' values in the order of their slots.
SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<double>& values);

}  // namespace duties
