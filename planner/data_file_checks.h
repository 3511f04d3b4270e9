#pragma once
// What PLANNER checks of its data files before it writes to them. Every byte
// pattern of a record is a valid record, so the bytes of a record show no
// damage; what shows it is a file's length against what the other files name.
// A file that fails a check stops the run with run-time error 72 naming it,
// before this run has written anything:
//   - any record file whose length is no whole number of records (refused
//     when it is opened);
//   - DATA4 with fewer slots than the nine day blocks;
//   - JOBS2 without job 1, which every blank slot names;
//   - COUNTER5 without its record, or with a member count below 0, a job count
//     below 1, or a count above the records of its roster file.
// Task 2 makes one more test as it places a job: a position past the end of
// DATA4 that DATA3's end pointer of day 9 takes into its list (assign_jobs.cpp).

#include "planner/planner_state.h"

namespace planner {

// Start-up, once DATA4, JOBS2 and COUNTER5 are open, before the counts are read.
void checkCalendarAndCounts(PlannerState& state);
// Start-up, once the roster counts are read.
void checkRosterCounts(PlannerState& state);
// Task 2, once RECORDS1 is open.
void checkMemberFile(PlannerState& state);

}  // namespace planner
