/*
 * Plays a year of shared duties in simulated time, running the programs' own arranging,
 * signing-on, placing and reporting code on real data files, and measures how evenly the work
 * fell. Each week is arranged, everyone signs on, the open jobs are shared out in the chosen way,
 * and all of them are reported done. The steps pass their results on through the files, which each
 * step opens and closes for itself. The history written in one week is what later weeks'
 * share-outs read, and at the end it yields the figures.
 */
#include "support/share_out_year.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "datafiles/away_periods.h"
#include "datafiles/calendar_dates.h"
#include "datafiles/data_set_builder.h"
#include "datafiles/job_history.h"
#include "datafiles/roster_records.h"
#include "programs/duties/share_out_plan.h"
#include "programs/duties/share_out_week.h"
#include "programs/planner/arrange_day.h"
#include "programs/planner/planner_state.h"
#include "programs/signon/current_job.h"
#include "programs/signon/job_done.h"
#include "runtime/files/system_calls.h"
#include "runtime/terminal/env.h"
#include "runtime/terminal/number_form.h"

namespace share_out_year {

namespace {

// A keyboard that types a script and a screen that keeps nothing.
class ScriptEnv : public rt::Env {
 public:
  explicit ScriptEnv(std::string script) : script_(std::move(script)) {}
  std::optional<char> readByte() override {
    // The end of the script reads as the end of the input, so a dialogue that asks for more than
    // was scripted gets no further reply.
    if (next_ >= script_.size()) return std::nullopt;
    return script_[next_++];
  }
  void write(std::string_view) override {}
  void flush() override {}
  bool outputIsTerminal() override { return false; }
  bool inputIsTerminal() override { return false; }
  void setEcho(bool) override {}
  double monotonicSeconds() override { return 0; }
  double secondsSinceMidnight() override { return 0; }
  void sleepFor(double) override {}
  // Arranging whole days should come back to its caller. Starting another program would replace
  // the test process, so it ends the year with an exception instead.
  [[noreturn]] void exec(const std::string& name) override {
    throw std::logic_error("the year's code chained to " + name);
  }

 private:
  std::string script_;
  size_t next_ = 0;
};

// Every line of the history is flushed to disk as it is written; a year of
// them on a real disk would take minutes, and the year proves no durability.
class NoFsync {
 public:
  // The whole table is copied before the one entry is changed, and the destructor puts it back
  // even when the year ends in an exception.
  NoFsync() : saved_(rt::systemCalls()) {
    rt::systemCalls().fsync = [](int) { return 0; };
  }
  ~NoFsync() { rt::systemCalls() = saved_; }

 private:
  rt::SystemCalls saved_;
};

// A small generator of its own, so that the weeks are the same everywhere.
struct Draws {
  std::uint64_t state;
  unsigned next(unsigned below) {
    // The multiplication wraps modulo 2^64 by design. The low bits of such a generator repeat
    // after short periods, so the result is taken from the upper 31 bits; `below` must not be 0.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<unsigned>((state >> 33) % below);
  }
};

// These numbers depend on runYear adding the on-call job to the data set before the roster jobs.
constexpr float kOnCall = 2;                   // value 0: what a member signs on with, each week
constexpr float kOnCallSlot = df::kSlotCount;  // a blank slot: never shared out
constexpr float kFirstRosterJob = 3;

using Week = std::vector<std::vector<float>>;  // the jobs of Monday to Sunday, in order

// The Monday of the year's first week.
const df::Date kFirstMonday = std::chrono::sys_days{std::chrono::year{2026} / 1 / 5};

// Weeks count from 0 and may be negative: week -4 begins on 8 December 2025, which the share-out
// of week 0 uses as the start of its look back.
df::Week weekOf(int week) {
  return {kFirstMonday + std::chrono::days{7 * week}};
}

// Noon on the week's Monday, in the form the history uses: week 1 gives 2026-01-12T12:00:00.
std::string momentOfWeek(int week) {
  using namespace std::chrono;
  const year_month_day day{weekOf(week).monday};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT12:00:00", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

void arrangeWeek(const Week& week) {
  // The script gives the day's number, its jobs and a 0 to end the day, then one more 0 to leave
  // the dialogue. A Monday with jobs 3 and 7 is typed as 1, 3, 7, 0.
  std::string script;
  for (size_t day = 0; day < week.size(); ++day) {
    script += std::to_string(day + 1) + "\n";
    for (const float job : week[day]) script += rt::canonicalNumberText(job) + "\n";
    script += "0\n";
  }
  script += "0\n";
  ScriptEnv env(script);
  rt::Console console(env);
  planner::PlannerState state(console);
  df::openCalendar(state.calendar);
  df::openJobRoster(state.jobRoster);
  df::openRosterCounts(state.rosterCountsFile);
  // The counts and the day totals have to be in the state before the dialogue starts, and the
  // totals are saved before the files are closed.
  state.rosterCounts = df::readRosterCounts(state.rosterCountsFile);
  state.dayTotalsFile.openForReading(df::kDayTotalsFile);
  state.dayTotals.load(state.dayTotalsFile);
  planner::arrangeWholeDays(state);
  planner::saveDayTotals(state);
  planner::closeEveryFile(state);
}

struct Sharer {
  Sharing sharing;
  // How often each member was given each job so far, and all jobs in all.
  std::map<std::pair<size_t, float>, int> givenOfJob;
  std::vector<int> given;
  size_t turn = 0;  // round robin's next member
};

// "Who least did first": the member given this job fewest times, then the
// member given fewest jobs in all; the job's value plays no part.
bool fewerOf(const Sharer& sharer, float job, size_t a, size_t b) {
  auto timesOf = [&](size_t member) {
    const auto found = sharer.givenOfJob.find({member, job});
    return found == sharer.givenOfJob.end() ? 0 : found->second;
  };
  return timesOf(a) < timesOf(b);
}

bool canTake(const duties::WeekMember& m, const std::vector<int>& given, size_t i,
             const duties::OpenSlot& slot) {
  // `given` counts only what this share-out has handed out so far, while freeEntries was read
  // before it began. A member with 2 free entries is therefore passed over after the second job.
  return !m.signOnFirst && given[i] < m.freeEntries && duties::mayTake(m.presentThisWeek, slot.day);
}

// The result runs parallel to week.open: entry i is the taker of open slot i, or empty when nobody
// can take it.
std::vector<std::optional<float>> shareOut(Sharer& sharer, duties::ShareOutWeek week) {
  // The duties program's own proposal is used as it is, and the sharer's counts and turn are left
  // alone.
  if (sharer.sharing == Sharing::Even) return duties::proposeShareOut(std::move(week)).personOf;
  const size_t count = week.members.size();
  std::vector<int> given(count, 0);
  std::vector<std::optional<float>> personOf;
  for (const duties::OpenSlot& slot : week.open) {
    std::optional<size_t> taker;
    if (slot.heldBy) {
      // A job that someone already holds stays with them, without asking canTake. Members count
      // from 1 and the vectors from 0.
      taker = static_cast<size_t>(*slot.heldBy) - 1;
    } else if (sharer.sharing == Sharing::LeastCountFirst) {
      for (size_t i = 0; i < count; ++i)
        if (canTake(week.members[i], given, i, slot) &&
            (!taker || fewerOf(sharer, slot.job, i, *taker)))
          taker = i;
    } else {
      // The turn moves past every member tried, able or not. With five members and turn 3, if
      // index 3 is away and index 4 takes the job, the next turn is 0. When nobody can take it, a
      // full round brings the turn back to where it was.
      for (size_t tries = 0; tries < count && !taker; ++tries) {
        const size_t i = sharer.turn;
        sharer.turn = (sharer.turn + 1) % count;
        if (canTake(week.members[i], given, i, slot)) taker = i;
      }
    }
    if (taker) {
      // A held job already has its entry in the list, so it uses up no free one, but it still
      // counts in the totals kept across weeks.
      given[*taker] += slot.heldBy ? 0 : 1;
      sharer.givenOfJob[{*taker, slot.job}] += 1;
      sharer.given[*taker] += 1;
      personOf.push_back(week.members[*taker].person);
    } else {
      personOf.push_back(std::nullopt);
    }
  }
  return personOf;
}

void shareOutWeek(Sharer& sharer, int week, const df::AwayPeriods& away) {
  duties::ShareOutFiles files;
  duties::openShareOutFiles(files);
  // The look back starts four weeks before this one, and the simulated moments in the history
  // decide which reports fall inside it.
  const duties::ShareOutWeek seen =
      duties::readShareOutWeek(files, *df::parseDoneAt(momentOfWeek(week - 4)), weekOf(week), away);
  const std::vector<std::optional<float>> personOf = shareOut(sharer, seen);
  // shareOut worked on its own copy of the week, so seen.open is still whole and matches personOf
  // index by index. A job that could not be placed would falsify the year's figures, so it stops
  // the run.
  for (size_t i = 0; i < seen.open.size(); ++i)
    if (personOf[i] &&
        duties::placeJob(files, seen.open[i], *personOf[i], 0) != duties::Placed::Given)
      throw std::logic_error("a job of the year was not placed");
  duties::closeShareOutFiles(files);
}

// Every member reports the current job done, and the next, until the list is
// done. The lines come out with the simulated week's moment.
void reportWeek(int week) {
  const std::filesystem::path history = df::kHistoryFile;
  // The size before the reports marks where this week's lines begin; 0 also means that the header
  // has yet to be written.
  const auto before = std::filesystem::exists(history) ? std::filesystem::file_size(history) : 0;
  duties::ShareOutFiles files;
  duties::openShareOutFiles(files);
  const signon::JobDoneFiles jobFiles{files.members, files.jobs, files.calendar, files.jobCount};
  std::string lines = before == 0 ? df::historyHeader() : "";
  for (float person = 1; person <= files.memberCount; ++person) {
    for (;;) {
      // The record is read afresh on each pass, because a report moves the member on to the next
      // job. Current job 1 means that nothing is left.
      const df::MemberRecord record = df::readMember(files.members, person);
      if (record.currentJob == 1) break;
      signon::JobDoneReport report =
          signon::reportJobDone(jobFiles, person, record.currentJob, record.currentPosition);
      if (report.outcome != signon::ReportOutcome::Recorded)
        throw std::logic_error("a job of the year was not recorded");
      // The report carries the real clock's time. The simulated moment replaces it, or every job
      // of the year would seem to be done today.
      report.done.doneAt = momentOfWeek(week);
      lines += df::historyLine(report.done);
    }
  }
  duties::closeShareOutFiles(files);
  // The lines that reportJobDone wrote itself are cut off again and the redated ones take their
  // place, so each job stands in the history once.
  std::filesystem::resize_file(history, before);
  std::ofstream(history, std::ios::binary | std::ios::app) << lines;
}

// Every member signs on, selecting the job of being on call for the week.
void signOnEveryone() {
  duties::ShareOutFiles files;
  duties::openShareOutFiles(files);
  // This has to come before the share-out, since canTake refuses members who must sign on first.
  for (float person = 1; person <= files.memberCount; ++person)
    signon::selectCurrentJob(files.members, files.calendar, person, kOnCall, kOnCallSlot);
  duties::closeShareOutFiles(files);
}

Week drawWeek(Draws& draws, const YearPlan& plan) {
  Week week(7);
  // The number of jobs varies by up to 5 either way, so a plan of 40 gives 35 to 45. They are
  // dealt out to the days in turn, which keeps the days within one job of each other, and the same
  // job may be drawn more than once.
  const int jobs = plan.jobsPerWeek - 5 + static_cast<int>(draws.next(11));
  for (int i = 0; i < jobs; ++i)
    week[static_cast<size_t>(i % 7)].push_back(
        kFirstRosterJob + static_cast<float>(draws.next(static_cast<unsigned>(plan.rosterJobs))));
  return week;
}

// One or two weeks away for each member, as CREW records them.
df::AwayPeriods drawAbsences(Draws& draws, const YearPlan& plan) {
  for (int m = 1; m <= plan.members; ++m) {
    const unsigned weeksAway = 1 + draws.next(2);
    // Only an accepted week counts, and a refused one is drawn again. The plan therefore needs
    // enough weeks for two to be accepted for each member.
    for (unsigned i = 0; i < weeksAway;) {
      const df::Week away = weekOf(static_cast<int>(draws.next(static_cast<unsigned>(plan.weeks))));
      if (df::addAwayPeriod({m, away.monday, away.sunday()}) == df::AwayChange::Done) ++i;
    }
  }
  return df::readAwayPeriods();
}

// What each member did in each week, from the history.
std::vector<std::vector<double>> doneByWeek(const YearPlan& plan, YearResult& result) {
  std::vector<std::vector<double>> done(static_cast<size_t>(plan.members),
                                        std::vector<double>(static_cast<size_t>(plan.weeks), 0));
  df::scanHistory([&](const df::JobDone& job) {
    const df::Date date = df::dateOf(*df::parseDoneAt(job.doneAt));
    // Whole weeks since the first Monday, used directly as an index, so the history must hold
    // lines of this year alone.
    const auto week = static_cast<size_t>((date - kFirstMonday).count() / 7);
    done[static_cast<size_t>(job.member) - 1][week] += static_cast<double>(job.value);
    // On-call reports are worth 0 and leave the sums unchanged, but they would inflate the number
    // of jobs done.
    if (job.job != kOnCall) result.jobsDone += 1;
  });
  return done;
}

double spreadOf(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

// The four weeks after each week away: what the member back did beyond the
// others' value per day present over the member's own days present.
double worstReturnOf(const std::vector<std::vector<double>>& done, const df::AwayPeriods& away,
                     const YearPlan& plan) {
  // Starting from 0 means that a member who came back to less than a fair share does not lower the
  // result.
  double worst = 0;
  for (const df::AwayPeriod& period : away) {
    const df::Date first = period.last + std::chrono::days{1};
    const df::Date last = first + std::chrono::days{27};
    const auto fromWeek = static_cast<size_t>((first - kFirstMonday).count() / 7);
    // A return without four full weeks left is skipped. In a year of 52 weeks, a member away in
    // week 47 is still measured over weeks 48 to 51, and one away in week 48 is not.
    if (fromWeek + 4 > static_cast<size_t>(plan.weeks)) continue;
    auto loadOf = [&](size_t m) {
      double sum = 0;
      for (size_t w = fromWeek; w < fromWeek + 4; ++w) sum += done[m][w];
      return sum;
    };
    const auto back = static_cast<size_t>(period.member) - 1;
    double othersLoad = 0, othersDays = 0;
    for (size_t m = 0; m < done.size(); ++m) {
      if (m == back) continue;
      othersLoad += loadOf(m);
      othersDays += df::daysPresent(away, static_cast<int>(m + 1), first, last);
    }
    const double days = df::daysPresent(away, period.member, first, last);
    // If the others did 300 over 84 days present and the member back was there for all 28 days,
    // the fair load is 300 / 84 * 28 = 100; having done 112 counts as 12.
    worst = std::max(worst, loadOf(back) - othersLoad / othersDays * days);
  }
  return worst;
}

}  // namespace

std::string sharingName(Sharing sharing) {
  switch (sharing) {
    case Sharing::Even:
      return "share-out";
    case Sharing::LeastCountFirst:
      return "who least did first";
    case Sharing::RoundRobin:
      return "round robin";
  }
  return "";
}

YearResult runYear(Sharing sharing, const YearPlan& plan) {
  NoFsync noFsync;
  // The job values are drawn first, then the absences, then the weeks, and no way of sharing draws
  // anything itself. Runs with the same plan thus face the same year, whichever way they share.
  Draws draws{plan.seed};
  df::DataSetPlan dataSet;
  dataSet.securityNumber = 4711;
  YearResult result;
  for (int m = 1; m <= plan.members; ++m) dataSet.members.push_back("MEMBER " + std::to_string(m));
  // This has to be the first job added, so that it gets the number kOnCall and the roster jobs
  // follow from kFirstRosterJob.
  dataSet.jobs.push_back({"ON CALL THIS WEEK", 0});
  for (int j = 0; j < plan.rosterJobs; ++j) {
    const float value = 1 + static_cast<float>(draws.next(20));
    dataSet.jobs.push_back({"JOB OF VALUE " + rt::canonicalNumberText(value), value});
    result.largestValue = std::max(result.largestValue, static_cast<double>(value));
  }
  df::writeDataSet(dataSet);
  const df::AwayPeriods away = plan.absences ? drawAbsences(draws, plan) : df::AwayPeriods{};
  Sharer sharer{sharing, {}, std::vector<int>(static_cast<size_t>(plan.members), 0)};
  for (int week = 0; week < plan.weeks; ++week) {
    arrangeWeek(drawWeek(draws, plan));
    signOnEveryone();
    shareOutWeek(sharer, week, away);
    reportWeek(week);
  }

  const std::vector<std::vector<double>> done = doneByWeek(plan, result);
  const df::Week last = weekOf(plan.weeks - 1);
  std::vector<double> year, scaled;
  for (size_t m = 0; m < done.size(); ++m) {
    double sum = 0;
    for (const double value : done[m]) sum += value;
    year.push_back(sum);
    // The value done is scaled up to a full year of presence: 700 done in 350 of 364 days becomes
    // 700 * 364 / 350 = 728. The lower limit of 1 avoids dividing by zero for a member who was
    // never there.
    const int present = df::daysPresent(away, static_cast<int>(m + 1), kFirstMonday, last.sunday());
    scaled.push_back(sum * 7 * plan.weeks / std::max(present, 1));
  }
  result.spread = spreadOf(year);
  result.scaledSpread = spreadOf(scaled);
  result.worstReturn = worstReturnOf(done, away, plan);
  return result;
}

}  // namespace share_out_year
