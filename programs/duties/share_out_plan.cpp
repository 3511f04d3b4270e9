#include "programs/duties/share_out_plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace duties {

namespace {

constexpr double kMargin = 1e-6;

// A member in an ordered set: by rate, then by person number.
using Keyed = std::pair<double, size_t>;

struct Work {
  const std::vector<ShareJob>& jobs;
  std::vector<double> load;
  std::vector<double> days;
  std::vector<std::uint8_t> present;
  std::vector<int> room;
  std::vector<bool> takesJobs;
  std::vector<std::vector<size_t>> jobsOf;  // the jobs given to each candidate
  std::vector<std::optional<size_t>> takerOf;

  double rate(size_t c) const { return load[c] / days[c]; }
};

void give(Work& w, size_t job, size_t taker) {
  w.takerOf[job] = taker;
  w.load[taker] += w.jobs[job].value;
  w.room[taker] -= 1;
  w.jobsOf[taker].push_back(job);
}

void takeBack(Work& w, size_t job) {
  const size_t taker = *w.takerOf[job];
  auto& jobs = w.jobsOf[taker];
  jobs.erase(std::find(jobs.begin(), jobs.end(), job));
  w.load[taker] -= w.jobs[job].value;
  w.room[taker] += 1;
  w.takerOf[job].reset();
}

// The members with room, lowest rate first, in one set for each set of days
// present this week: most members share one, so a job looks at few sets.
class LowestRates {
 public:
  explicit LowestRates(const Work& w) : w_(w) {
    for (size_t c = 0; c < w.load.size(); ++c)
      if (w.room[c] > 0) insert(c);
  }
  std::optional<size_t> lowestFor(int day) const {
    std::optional<Keyed> lowest;
    for (const auto& [present, set] : groups_)
      if (!set.empty() && mayTake(present, day) && (!lowest || *set.begin() < *lowest))
        lowest = *set.begin();
    if (!lowest) return std::nullopt;
    return lowest->second;
  }
  void erase(size_t c) { groups_[w_.present[c]].erase({w_.rate(c), c}); }
  void insert(size_t c) { groups_[w_.present[c]].insert({w_.rate(c), c}); }

 private:
  const Work& w_;
  std::map<std::uint8_t, std::set<Keyed>> groups_;
};

void largestFirst(Work& w) {
  std::vector<size_t> order(w.jobs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return w.jobs[a].value > w.jobs[b].value; });
  LowestRates lowest(w);
  for (const size_t job : order) {
    const std::optional<size_t> taker = lowest.lowestFor(w.jobs[job].day);
    if (!taker) continue;
    lowest.erase(*taker);
    give(w, job, *taker);
    if (w.room[*taker] > 0) lowest.insert(*taker);
  }
}

// One job of `high` to `low`, or one of each exchanged: the step that brings
// the two rates nearest each other, where it narrows their gap. The jobs taken
// from `high` first, then those from `low`, each kept in a set order, so that
// ties go the same way every time.
struct Step {
  std::optional<size_t> fromHigh, fromLow;
  double miss = 0;  // how far the two rates stay apart after it
};

std::optional<Step> bestStep(const Work& w, size_t high, size_t low) {
  const double gap = w.rate(high) - w.rate(low);
  // A value moved from high to low closes the gap by this much a unit.
  const double closing = 1 / w.days[high] + 1 / w.days[low];
  std::optional<Step> best;
  auto consider = [&](std::optional<size_t> x, std::optional<size_t> y) {
    const double moved = (x ? w.jobs[*x].value : 0) - (y ? w.jobs[*y].value : 0);
    // The margin keeps rounding in the sums from counting as a gain.
    if (!(moved > kMargin && moved * closing < 2 * gap - 2 * kMargin)) return;
    const double miss = std::fabs(gap - moved * closing);
    if (!best || miss < best->miss) best = Step{x, y, miss};
  };
  for (const size_t x : w.jobsOf[high]) {
    if (!mayTake(w.present[low], w.jobs[x].day)) continue;
    if (w.room[low] > 0) consider(x, std::nullopt);
    for (const size_t y : w.jobsOf[low])
      if (mayTake(w.present[high], w.jobs[y].day)) consider(x, y);
  }
  return best;
}

void apply(Work& w, const Step& step, size_t high, size_t low) {
  if (step.fromHigh) takeBack(w, *step.fromHigh);
  if (step.fromLow) takeBack(w, *step.fromLow);
  if (step.fromHigh) give(w, *step.fromHigh, low);
  if (step.fromLow) give(w, *step.fromLow, high);
}

// The members given a job, highest rate first (ties: the lower number), and
// those who can be given one, lowest rate first.
struct RateOrder {
  std::set<Keyed> highest;  // by minus the rate
  std::set<Keyed> lowest;
  void erase(const Work& w, size_t c) {
    highest.erase({-w.rate(c), c});
    lowest.erase({w.rate(c), c});
  }
  void insert(const Work& w, size_t c) {
    if (!w.jobsOf[c].empty()) highest.insert({-w.rate(c), c});
    if (w.takesJobs[c]) lowest.insert({w.rate(c), c});
  }
};

void evenOut(Work& w) {
  RateOrder order;
  for (size_t c = 0; c < w.load.size(); ++c) order.insert(w, c);
  while (!order.highest.empty()) {
    const size_t high = order.highest.begin()->second;
    bool stepped = false;
    for (const auto& [rate, low] : order.lowest) {
      if (!(rate < w.rate(high))) break;
      if (const std::optional<Step> step = bestStep(w, high, low)) {
        const size_t other = low;  // the loop's names end with the erase
        order.erase(w, high);
        order.erase(w, other);
        apply(w, *step, high, other);
        order.insert(w, high);
        order.insert(w, other);
        stepped = true;
        break;
      }
    }
    if (!stepped) return;
  }
}

}  // namespace

bool mayTake(std::uint8_t presentThisWeek, int day) {
  if (day >= 1 && day <= 7) return (presentThisWeek >> (day - 1)) & 1U;
  return (presentThisWeek & kEveryDayOfTheWeek) != 0;
}

SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<ShareJob>& jobs) {
  Work w{jobs,
         {},
         {},
         {},
         {},
         {},
         std::vector<std::vector<size_t>>(candidates.size()),
         std::vector<std::optional<size_t>>(jobs.size())};
  for (const ShareCandidate& c : candidates) {
    // A member present on no day of the weeks compared takes nothing.
    const bool takes = c.room > 0 && c.daysPresent >= 1 && (c.presentThisWeek & kEveryDayOfTheWeek);
    w.load.push_back(c.load);
    w.days.push_back(std::max(c.daysPresent, 1.0));
    w.present.push_back(c.presentThisWeek);
    w.room.push_back(takes ? c.room : 0);
    w.takesJobs.push_back(takes);
  }
  largestFirst(w);
  evenOut(w);
  return {std::move(w.takerOf), std::move(w.load)};
}

SharePlan planShareOut(const std::vector<ShareCandidate>& candidates,
                       const std::vector<double>& values) {
  std::vector<ShareJob> jobs;
  for (const double value : values) jobs.push_back({value, 9});
  return planShareOut(candidates, jobs);
}

}  // namespace duties
