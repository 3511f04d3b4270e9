#pragma once
// PlannerState: everything one run of PLANNER holds, shared by the main routine
// and its tasks. It lives from program start until the program ends or chains.
//
// From the end of start-up to the end of the run the calendar, job roster and
// roster counts files are open; the member file only once task 2 is chosen.
// When PLANNER chains away, no file is open.

#include <string>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/number_file.h"
#include "datafiles/record_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "runtime/terminal/console.h"

namespace planner {

struct PlannerState {
  explicit PlannerState(rt::Console& screen) : console(screen) {}

  rt::Console& console;

  // The crypt(3) hash of the expected security number, from PLANNER.CFG.
  std::string securityHash;
  float scaleFactor = df::kScaleFactor;
  float none = df::kNone;

  df::RecordFile calendar;          // DATA4
  df::RecordFile jobRoster;         // JOBS2
  df::RecordFile rosterCountsFile;  // COUNTER5, read once at start-up
  df::RosterCounts rosterCounts;
  df::RecordFile memberFile;     // RECORDS1, task 2 only
  df::NumberFile dayTotalsFile;  // DATA3, open for reading since start-up
  df::DayTotals dayTotals;

  bool menuFlag = true;
  // Belongs to the file-in-use retry alone.
  int retryCounter = 0;
};

// Writes the day totals held in memory back to DATA3, releasing the reading
// of it that start-up began.
void saveDayTotals(PlannerState& state);

// Closes every file of the run that is still open.
void closeEveryFile(PlannerState& state);

// Closes every file and starts `program` in PLANNER's place.
[[noreturn]] void leaveFor(PlannerState& state, const std::string& program);

}  // namespace planner
