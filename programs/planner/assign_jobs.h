#pragma once
// Task 2: assign specific people to jobs, or add single jobs.
//
// One record per pass: a person (0 for nobody), a position in DATA4, a job and
// whether it is done only once. A job goes only into a slot of its day's list,
// replacing what stood there, or into the slot right after the list's end,
// extending it; the day's end pointer and total follow in memory. A named
// member's schedule is then brought up to date.
//
// The task leaves PLANNER for LEDGER, where the numbers can be looked up, when
// the manager takes the opening offer (DATA3 untouched, nothing has changed
// yet) or names a position beyond the end of its day's list (DATA3 written
// first, so the records completed so far are counted).

#include "programs/planner/planner_state.h"

namespace planner {

inline const std::string kPublicRecordProgram = "LEDGER";

// Returns when the person loop ends or the schedule update ends the task; does
// not return when it chains to LEDGER. The member file must be open.
void assignSingleJobs(PlannerState& state);

}  // namespace planner
