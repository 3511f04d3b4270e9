#include "programs/duties/share_out_plan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

namespace duties {

namespace {

constexpr double kMargin = 1e-6;

struct Work {
  const std::vector<double>& values;
  std::vector<double> load;
  std::vector<int> room;
  std::vector<std::vector<size_t>> jobsOf;  // the jobs given to each candidate
  std::vector<std::optional<size_t>> takerOf;
};

void give(Work& w, size_t job, size_t taker) {
  w.takerOf[job] = taker;
  w.load[taker] += w.values[job];
  w.room[taker] -= 1;
  w.jobsOf[taker].push_back(job);
}

void takeBack(Work& w, size_t job) {
  const size_t taker = *w.takerOf[job];
  auto& jobs = w.jobsOf[taker];
  jobs.erase(std::find(jobs.begin(), jobs.end(), job));
  w.load[taker] -= w.values[job];
  w.room[taker] += 1;
  w.takerOf[job].reset();
}

void largestFirst(Work& w) {
  std::vector<size_t> order(w.values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return w.values[a] > w.values[b]; });
  // The members with room, lightest first (ties: the lower number).
  std::set<std::pair<double, size_t>> lightest;
  for (size_t c = 0; c < w.load.size(); ++c)
    if (w.room[c] > 0) lightest.insert({w.load[c], c});
  for (const size_t job : order) {
    if (lightest.empty()) break;
    const size_t taker = lightest.begin()->second;
    lightest.erase(lightest.begin());
    give(w, job, taker);
    if (w.room[taker] > 0) lightest.insert({w.load[taker], taker});
  }
}

// One job of `high` to `low`, or one of each exchanged: the step that brings
// the two nearest each other, moving a value strictly between nothing and
// their gap. The jobs taken from `high` first, then those from `low`, each
// kept in a set order, so that ties go the same way every time.
struct Step {
  std::optional<size_t> fromHigh, fromLow;
  double miss = 0;  // how far the two stay apart after it
};

std::optional<Step> bestStep(const Work& w, size_t high, size_t low) {
  const double gap = w.load[high] - w.load[low];
  std::optional<Step> best;
  auto consider = [&](std::optional<size_t> x, std::optional<size_t> y) {
    const double moved = (x ? w.values[*x] : 0) - (y ? w.values[*y] : 0);
    // The margin keeps rounding in the sums from counting as a gain.
    if (!(moved > kMargin && moved < gap - kMargin)) return;
    const double miss = std::fabs(gap - 2 * moved);
    if (!best || miss < best->miss) best = Step{x, y, miss};
  };
  for (const size_t x : w.jobsOf[high]) {
    if (w.room[low] > 0) consider(x, std::nullopt);
    for (const size_t y : w.jobsOf[low]) consider(x, y);
  }
  return best;
}

void apply(Work& w, const Step& step, size_t high, size_t low) {
  if (step.fromHigh) takeBack(w, *step.fromHigh);
  if (step.fromLow) takeBack(w, *step.fromLow);
  if (step.fromHigh) give(w, *step.fromHigh, low);
  if (step.fromLow) give(w, *step.fromLow, high);
}

// The members that can be given a job, lightest first (ties: lower number).
std::vector<size_t> lightestFirst(const Work& w, const std::vector<bool>& takesJobs) {
  std::vector<size_t> order;
  for (size_t c = 0; c < w.load.size(); ++c)
    if (takesJobs[c]) order.push_back(c);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return w.load[a] < w.load[b]; });
  return order;
}

void evenOut(Work& w, const std::vector<bool>& takesJobs) {
  for (;;) {
    std::optional<size_t> high;
    for (size_t c = 0; c < w.load.size(); ++c)
      if (!w.jobsOf[c].empty() && (!high || w.load[c] > w.load[*high])) high = c;
    if (!high) return;
    bool stepped = false;
    for (const size_t low : lightestFirst(w, takesJobs)) {
      if (!(w.load[low] < w.load[*high])) break;
      if (const std::optional<Step> step = bestStep(w, *high, low)) {
        apply(w, *step, *high, low);
        stepped = true;
        break;
      }
    }
    if (!stepped) return;
  }
}

}  // namespace

SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<double>& values) {
  Work w{values,
         {},
         {},
         std::vector<std::vector<size_t>>(candidates.size()),
         std::vector<std::optional<size_t>>(values.size())};
  std::vector<bool> takesJobs;
  for (const ShareCandidate& c : candidates) {
    w.load.push_back(c.load);
    w.room.push_back(std::max(c.room, 0));
    takesJobs.push_back(c.room > 0);
  }
  largestFirst(w);
  evenOut(w, takesJobs);
  return {std::move(w.takerOf), std::move(w.load)};
}

}  // namespace duties
