// Each change of plan is one step that counts once whatever stops it: a job
// done by another member, a skip, a report taken back by the member and by
// the manager (the last report, and an older one's credit alone), and the
// tidy of the lists, each killed at a random call of the file layer (30 times
// each; 300 with JOBSHARE_LONG=1). The next program to hold the member record
// then finds the history, the schedule and the calendar agreeing: nothing
// counted twice, nothing lost, every day total equal to its list.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "datafiles/day_totals.h"
#include "datafiles/job_credit.h"
#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/number_file.h"
#include "datafiles/report_take_back.h"
#include "datafiles/roster_records.h"
#include "datafiles/schedule_lists.h"
#include "datafiles/slot_record.h"
#include "programs/signon/job_done.h"
#include "support/failing_calls.h"
#include "support/job_report_fixture.h"
#include "support/stations_fixture.h"

using namespace testing_support;

namespace {

// What a step leaves: the state before it or the state after it, whole.
struct Ends {
  size_t lines;   // history lines
  double credit;  // value credited in all
  Bytes bea;      // BEA's record; empty: as it was before the step
  bool slotOff;   // slot 102 blank
};

struct Step {
  const char* name;
  std::function<void()> before;  // the state it starts from
  std::function<void()> run;     // in the child, in the folder
  Ends from, to;
};

class PlanChangesKill : public JobReport {
 protected:
  // The step in a child ended at call `at`; its exit status.
  int killedAt(const Step& step, int at) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir_.path().c_str()) != 0) _exit(3);
      try {
        EndingCall ending(at);
        step.run();
      } catch (...) {
        _exit(4);
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // How many calls of the file layer the whole step makes: the fewest it
  // runs through with.
  int callsOf(const Step& step) {
    int low = 0, high = 1024;
    while (low < high) {
      const int middle = (low + high) / 2;
      putBack();
      step.before();
      if (killedAt(step, middle) == 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

  // The folder as the next program finds it, against the step's two ends.
  std::string fault(const Step& step, const Bytes& beaBefore) {
    settle();
    const df::History history = df::parseHistory(readText(dir_ / "HISTORY.CSV"));
    double credit = 0;
    for (const df::JobDone& line : history.jobs) credit += df::creditOf(line).value;
    const bool off = slot(102) == kBlankSlot;
    const Ends now{history.jobs.size(), credit, member(2), off};
    const auto same = [&](const Ends& e) {
      return e.lines == now.lines && e.credit == now.credit &&
             (e.bea.empty() ? beaBefore : e.bea) == now.bea && e.slotOff == now.slotOff;
    };
    if (!same(step.from) && !same(step.to))
      return std::to_string(now.lines) + " lines, credit " + std::to_string(now.credit) +
             (off ? ", slot 102 off" : ", slot 102 on");
    ScopedCwd here(dir_.path());
    df::NumberFile file;
    file.openForReading(df::kDayTotalsFile);
    df::DayTotals totals;
    totals.load(file);
    file.close();
    df::RecordFile calendar;
    df::openCalendar(calendar);
    const float list = df::dayListSum(calendar, 1, totals.endPointer(1));
    calendar.close();
    if (totals.dayTotal(1) != list) return "Tuesday's total unequal to its list";
    if (noteSet()) return "a note left set";
    return "";
  }
};

void reportIn(float by, bool skipped) {
  df::RecordFile members, jobs, calendar;
  df::openMemberFile(members);
  df::openJobRoster(jobs);
  df::openCalendar(calendar);
  signon::ReportAs as;
  if (by != 0) {
    as.by = by;
    as.byName = "CHRIS";
  }
  as.skipped = skipped;
  signon::reportJobDone({members, jobs, calendar, 7}, 2, 3, 102, as);
}

void tidyIn() {
  df::RecordFile members, calendar;
  df::openMemberFile(members);
  df::openCalendar(calendar);
  df::tidyLists(members, calendar, 5, true);
}

void takeBackIn(bool manager) {
  df::RecordFile members, calendar;
  df::openMemberFile(members);
  df::openCalendar(calendar);
  if (!manager) {
    df::takeBackLastReport({members, calendar}, 2);
    return;
  }
  const df::History history = df::readHistory();
  df::takeBackReport({members, calendar}, 5, history.jobs.at(0).member, history.jobs.at(0).doneAt);
}

TEST_F(PlanChangesKill, EachStepKilledAtRandomIsWholeOrUndoneForTheNextProgram) {
  const Bytes at = beaAtTheOnceOnlyJob(), after = beaAfterTheOnceOnlyJob();
  const auto reported = [this] { ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0); };
  const auto nothing = [] {};
  // Job 3 (once only, 5) then job 4 (3) reported, the first a minute earlier.
  const auto reportedTwice = [this] {
    ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
    std::string text = readText(dir_ / "HISTORY.CSV");
    const size_t minute = text.find('\n') + 1 + 14;
    text[minute] = text[minute] == '0' ? '1' : static_cast<char>(text[minute] - 1);
    writeText(dir_ / "HISTORY.CSV", text);
    ASSERT_EQ(runCommand("./SIGNON --report 2").status, 0);
  };
  const auto rearranged = [this] { rearrangeTuesday(); };
  const Step steps[] = {
      {"done by another",
       nothing,
       [] { reportIn(3, false); },
       {0, 0, at, false},
       {1, 5, after, true}},
      {"skipped", nothing, [] { reportIn(0, true); }, {0, 0, at, false}, {1, 0, after, true}},
      {"taken back by the member",
       reported,
       [] { takeBackIn(false); },
       {1, 5, after, true},
       {2, 0, at, false}},
      {"taken back by the manager",
       reported,
       [] { takeBackIn(true); },
       {1, 5, after, true},
       {2, 0, at, false}},
      {"an older report's credit taken back by the manager",
       reportedTwice,
       [] { takeBackIn(true); },
       {2, 8, {}, true},
       {3, 3, {}, false}},
      {"the lists tidied",
       rearranged,
       [] { tidyIn(); },
       {0, 0, at, false},
       {0, 0, beaTidied(), false}},
  };
  std::mt19937 random(stations::seedOf("PlanChangesKill"));
  const int kills = stations::shortOrLong(30, 300);
  std::string figures;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    int cutShort = 0;
    const int calls = callsOf(step);
    // At random, and at each of the last calls, where the step's last writes
    // and the clearing of its note meet (a random kill finds them by chance).
    const int aimed = std::min(calls, 8);
    for (int kill = 0; kill < kills + aimed; ++kill) {
      putBack();
      step.before();
      const Bytes beaBefore = member(2);
      const int call = kill < kills ? stations::pick(random, 0, calls) : calls - (kill - kills) - 1;
      const int status = killedAt(step, call);
      ASSERT_TRUE(status == 0 || status == kEndedAtCall) << "call " << call << ": " << status;
      cutShort += status == kEndedAtCall ? 1 : 0;
      ASSERT_EQ(fault(step, beaBefore), "") << "killed at call " << call;
    }
    figures += std::string(step.name) + ": " + std::to_string(cutShort) + " of " +
               std::to_string(kills + aimed) + " cut short (" + std::to_string(calls) + " calls); ";
  }
  reportFigures("PlanChangesKill", figures + "none counted twice, none lost");
}

}  // namespace
