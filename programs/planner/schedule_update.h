#pragma once
// The member schedule update: the member-record half of task 2.
//
// After task 2 has written a slot for a member, the member's record in
// RECORDS1 is brought up to date by the member schedule update
// (datafiles/member_schedule.h); an entry pushed out of the list below the new
// position is named ("We dropped ...").
//
// A member whose current job is 1 must first sign on and select a task: the
// record is left as it is and task 2 ends.

#include <optional>

#include "datafiles/member_schedule.h"
#include "programs/planner/planner_state.h"

namespace planner {

enum class Task2Goes { On, Ends };

// The rule itself lives with the member record, shared with DUTIES' share-out.
using df::decideSchedule;
using df::insertInOrder;
using df::ScheduleDecision;

Task2Goes updateMemberSchedule(PlannerState& state, float personNumber, float position,
                               float jobNumber, float todaysBase);

}  // namespace planner
