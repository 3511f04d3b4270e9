#include "programs/planner/calendar_run.h"

#include <optional>

#include "datafiles/member_record.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "programs/planner/arrange_day.h"
#include "programs/planner/assign_jobs.h"
#include "programs/planner/data_file_checks.h"
#include "programs/planner/file_in_use_retry.h"
#include "programs/planner/planner_state.h"
#include "runtime/changes/file_replacement.h"
#include "runtime/files/os_file.h"
#include "runtime/terminal/pause.h"

namespace planner {

namespace {

enum class StartUp { Ready, Ended };

// The retry works on the run's state; it must not outlive it.
struct FileInUseRetryForTheRun {
  FileInUseRetryForTheRun(rt::Console& console, int& retryCounter) {
    installFileInUseRetry(console, retryCounter);
  }
  ~FileInUseRetryForTheRun() { rt::disableErrorTrap(); }
};

// Opens the data files, checks them and loads the day totals. A DATA3 without
// its 19 numbers ends the program after its message: the files opened so far
// are released as the program ends, and DATA3 is not written. A DATA3 that
// this user cannot replace stops the run here, before any slot is written, so
// that DATA4 and DATA3 never disagree for want of the save at the end.
StartUp openDataFiles(PlannerState& state) {
  rt::Console& console = state.console;
  df::openCalendar(state.calendar);
  df::openJobRoster(state.jobRoster);
  df::openRosterCounts(state.rosterCountsFile);
  checkCalendarAndCounts(state);
  state.rosterCounts = df::readRosterCounts(state.rosterCountsFile);
  checkRosterCounts(state);
  state.dayTotalsFile.openForReading(df::kDayTotalsFile);
  switch (state.dayTotals.load(state.dayTotalsFile)) {
    case df::TotalsLoadResult::Loaded:
      rt::checkReplaceable(df::kDayTotalsFile);
      return StartUp::Ready;
    case df::TotalsLoadResult::EmptyAtStart:
      console.printLine({"CHOOSE OPTION 6 AT START WITH TOTALS."});
      break;
    case df::TotalsLoadResult::EndedEarly:
      console.printLine({"ERROR: ERASE DATA3, CHOOSE OPTION 6 WITH TOTALS AT START."});
      break;
  }
  rt::pause(console.env());
  return StartUp::Ended;
}

void runTaskMenu(PlannerState& state) {
  rt::Console& console = state.console;
  while (state.menuFlag) {
    console.printLine();
    console.printLine({"WHICH TASK DO YOU WISH TO DO:"});
    console.printLine();
    console.printLine({"   1 - ARRANGE ALL THE JOBS AT ONCE ON ANY PARTICULAR DAY, OR"});
    console.printLine();
    console.printLine();
    console.printLine({"   2 - ASSIGN SPECIFIC PEOPLE TO OR ADD JOBS"});
    console.printLine();
    const float task = console.askNumber(" ");
    if (task == 2) {
      df::openMemberFile(state.memberFile);
      checkMemberFile(state);
      console.printLine();
      assignSingleJobs(state);
      state.menuFlag = false;
    } else if (task == 1) {
      arrangeWholeDays(state);
      state.menuFlag = false;
    }
  }
}

// A setting of the wrong form is refused before the question; one whose damage
// only the hash itself shows, after it.
int refuseTheSetting(rt::Console& console) {
  console.printLine({"NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER"});
  return 1;
}

}  // namespace

int runCalendar(rt::Console& console) {
  PlannerState state(console);
  FileInUseRetryForTheRun retry(console, state.retryCounter);
  std::optional<std::string> hash = df::readSecurityHash();
  if (!hash) return refuseTheSetting(console);
  state.securityHash = std::move(*hash);

  const float reply = console.askSecretNumber("WHAT IS YOUR SECURITY NUMBER");
  switch (df::checkSecurityNumber(state.securityHash, reply)) {
    case df::SecurityCheck::Matches:
      break;
    case df::SecurityCheck::DoesNotMatch:
      console.printLine({"GO SEE THE MANAGER"});
      return 0;
    case df::SecurityCheck::SettingRefused:
      return refuseTheSetting(console);
  }
  console.clearScreen();
  console.printLine();
  if (openDataFiles(state) == StartUp::Ended) return 0;

  runTaskMenu(state);

  saveDayTotals(state);
  leaveFor(state, kMainMenuProgram);  // closes every file first
}

}  // namespace planner
