// A member reporting twelve jobs in a row, the station stopped at a random
// moment each time (SIGKILL, SIGTERM, a closed terminal's SIGHUP): whatever
// the moment, the next SIGNON that looks at the member finds the history and
// the schedule agreeing, each job done in the history once, in order, and a
// once-only job off the calendar with its day's total lowered once, exactly
// when its line is in the history.
#include <signal.h>

#include <chrono>
#include <limits>
#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/encoding.h"
#include "datafiles/job_history.h"
#include "datafiles/number_file.h"
#include "support/programs_fixture.h"
#include "support/stations_fixture.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kJobsToReport = 12;
constexpr int kOnceOnlySlot = 803;  // holds job 4, the third to report

// The twelve jobs of member 1 in the order they are done: 2 to 9 at 801 to
// 808 (the slots that hold them), then 2 to 5 at 809 to 812.
Pair jobToReport(int n) {
  if (n < 8) return {2 + n, 801 + n};
  return {2 + n - 8, 801 + n};
}

Member afterReports(int done) {
  if (done == kJobsToReport) return {1, 0, scheduleOf({})};
  std::vector<Pair> scheduled;
  for (int n = done + 1; n < kJobsToReport; ++n) scheduled.push_back(jobToReport(n));
  const Pair current = jobToReport(done);
  return {current.job, current.position, scheduleOf(scheduled)};
}

float dayNineTotal(const std::string& text) {
  df::NumberFile file;
  file.openText("DATA3", text);
  df::DayTotals totals;
  totals.load(file);
  return totals.dayTotal(8);
}

class StationsReportKill : public StationsFolder {
 protected:
  void freshMember() {
    writeStationsData();
    std::vector<Member> members(kMembers, Member{2, 801, scheduleOf({})});
    members[0] = afterReports(0);
    writeMembers(members);
    Bytes calendar = bytes("DATA4");
    calendar[(kOnceOnlySlot - 1) * 10 + 8] = 0xFE;
    writeBytes(dir_ / "DATA4", calendar);
    fs::remove(dir_ / "HISTORY.CSV");
    fs::remove(dir_ / "REPORTS.DAT");
    onceOnlySlot_ = recordOf(calendar, 10, kOnceOnlySlot);
    totalBefore_ = dayNineTotal(file("DATA3"));
  }

  // The jobs of member 1 in the history, and a fault in how they stand there.
  int jobsInHistory(std::string& fault) {
    const df::History history = df::parseHistory(file("HISTORY.CSV"));
    int n = 0;
    for (const df::JobDone& done : history.jobs) {
      const Pair expected = jobToReport(n);
      if (done.member != 1 || n == kJobsToReport || done.job != static_cast<float>(expected.job) ||
          done.slot != static_cast<float>(expected.position))
        fault = "line " + std::to_string(n + 1) + " is job " + std::to_string(int(done.job)) +
                " at " + std::to_string(int(done.slot));
      ++n;
    }
    return n;
  }

  // A note set that is no finished report's (kind 3, the member's last report).
  bool reportUnderWay() {
    if (!fs::exists(dir_ / "REPORTS.DAT")) return false;
    const Bytes marks = bytes("REPORTS.DAT");
    for (size_t at = 0; at + 24 <= marks.size(); at += 24) {
      const bool set = std::any_of(marks.begin() + static_cast<long>(at),
                                   marks.begin() + static_cast<long>(at + 24),
                                   [](std::uint8_t b) { return b != 0; });
      if (set && marks[at + 21] != 3) return true;
    }
    return false;
  }

  Bytes onceOnlySlot_;
  float totalBefore_ = 0;
};

TEST_F(StationsReportKill, AReportStoppedAtAnyMomentCountsOnceWhenTheNextStationLooks) {
  const std::string name = "StationsReportKill";
  std::mt19937 random(seedOf(name));
  const int kills = shortOrLong(40, 300);
  const int signals[] = {SIGKILL, SIGTERM, SIGHUP};
  double workSeconds = 0;  // until a whole run has reported all twelve, measured first
  int done = kJobsToReport, stopped = 0, cutShort = 0, rounds = 0;

  for (int point = 0; point < kills;) {
    if (done == kJobsToReport) {
      freshMember();
      done = 0;
      ++rounds;
    }
    std::string input = "1\n";
    for (int n = done; n < kJobsToReport; ++n) input += "y\n\n";
    input += "n\nn\n0\n";
    const int signal = signals[pick(random, 0, 2)];
    // Within the time the jobs left take, so that the moments fall on reports.
    const double span = 1.1 * workSeconds * (kJobsToReport - done) / kJobsToReport;
    const double stopAfter = workSeconds > 0
                                 ? std::uniform_real_distribution<double>(0, span)(random)
                                 : std::numeric_limits<double>::infinity();
    {
      LiveSession run(dir_ / "SIGNON", dir_.path());
      const auto started = Clock::now();
      run.send(input);
      if (workSeconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(stopAfter));
        kill(run.pid(), signal);  // a run that has ended is not reaped yet: nobody else is hit
        ++point;
      } else {
        ASSERT_TRUE(run.waitForScreenHolding("RECORDED AS DONE ON ", kJobsToReport, 30));
        const std::chrono::duration<double> took = Clock::now() - started;
        workSeconds = took.count();
      }
      const SessionResult r = run.finish(30);
      stopped += r.status == 128 + signal ? 1 : 0;
    }
    cutShort += reportUnderWay() ? 1 : 0;

    // The next station to look at member 1.
    const SessionResult look = runSession(dir_ / "SIGNON", dir_.path(), "1\nn\nn\n0\n");
    const std::string where = "kill point " + std::to_string(point) + ", signal " +
                              std::to_string(signal) + " after " + std::to_string(stopAfter) + " s";
    ASSERT_EQ(look.status, 0) << where << ": " << look.errors;
    std::string fault;
    const int inHistory = jobsInHistory(fault);
    ASSERT_EQ(fault, "") << where;
    ASSERT_GE(inHistory, done) << where;
    done = inHistory;
    ASSERT_EQ(recordOf(bytes("RECORDS1"), 131, 1), memberRecordBytes(1, afterReports(done)))
        << where << ", " << done << " jobs in the history";
    ASSERT_FALSE(reportUnderWay()) << where;
    const bool offTheCalendar = done >= 3;
    const Bytes slot = recordOf(bytes("DATA4"), 10, kOnceOnlySlot);
    ASSERT_EQ(slot, offTheCalendar ? kBlankSlot : onceOnlySlot_) << where;
    const float value = static_cast<float>(df::decodeMbf(standardJobs()[3].value));
    ASSERT_EQ(dayNineTotal(file("DATA3")), totalBefore_ - (offTheCalendar ? value : 0)) << where;
    ASSERT_EQ(folderFault(dir_.path()), "") << where;
  }
  reportFigures(name, std::to_string(kills) + " runs stopped at random (" +
                          std::to_string(stopped) + " before their end, " +
                          std::to_string(cutShort) + " in the middle of a report), " +
                          std::to_string(rounds) + " rounds of 12 jobs: none twice, none lost");
}

}  // namespace
