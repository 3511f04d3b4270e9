#pragma once
// Task 1: arrange all the jobs of a day at once.
//
// The manager picks a day; its whole block of DATA4 is cleared to blank slots
// and filled from the front with the jobs keyed in, each as an unassigned,
// recurring job. The day's end pointer and total are replaced in memory when
// the day is finished. Days are chosen again until the reply is not a day
// number. Member records are never touched: assignments in the cleared slots
// go with them.

#include "programs/planner/planner_state.h"

namespace planner {

// Returns when the day question is answered with 0, or with anything that is
// not a whole day number from 1 to 9.
void arrangeWholeDays(PlannerState& state);

}  // namespace planner
