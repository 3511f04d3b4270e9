#pragma once
// What PLANNER checks of its data files before it writes to them: the checks
// of datafiles/data_set_checks.h, each where its files are open. A file that
// fails one stops the run with run-time error 72 naming it, before this run
// has written anything. Task 2 makes one more test as it places a job: a
// position past the end of DATA4 that DATA3's end pointer of day 9 takes into
// its list (assign_jobs.cpp).

#include "programs/planner/planner_state.h"

namespace planner {

// Start-up, once DATA4, JOBS2 and COUNTER5 are open, before the counts are read.
void checkCalendarAndCounts(PlannerState& state);
// Start-up, once the roster counts are read.
void checkRosterCounts(PlannerState& state);
// Task 2, once RECORDS1 is open.
void checkMemberFile(PlannerState& state);

}  // namespace planner
