#pragma once
// The member schedule update: the member-record half of task 2.
//
// After task 2 has written a slot for a member, the member's record in
// RECORDS1 is brought up to date. The new job becomes the current job when the
// current position lies below today's base and the new position above it, or
// when new position, current position and today's base are all equal; then the
// former current job goes into the schedule list. Otherwise the new job itself
// goes into the list. The list keeps its 11 entries in ascending order of
// position, so every insertion pushes the last entry out; only when that entry
// stands below the new position is it named ("We dropped ...").
//
// A member whose current job is 1 must first sign on and select a task: the
// record is left as it is and task 2 ends.

#include <optional>

#include "datafiles/member_record.h"
#include "programs/planner/planner_state.h"

namespace planner {

enum class Task2Goes { On, Ends };

// A schedule pair to insert, and the current job after the decision.
struct ScheduleDecision {
  df::SchedulePair toInsert;
  float currentJob = 0;
  float currentPosition = 0;
};

// The decision for new job `job` at `position`, with today's base `todaysBase`.
ScheduleDecision decideSchedule(const df::MemberRecord& member, float position, float job,
                                float todaysBase);

// Inserts `pair` ahead of the first entry whose position is not below its
// own; the entries from there on move up one place and the last one is lost.
// When every entry stands below the pair, the pair takes the last place and the
// entry it replaces is given back, to be reported.
std::optional<df::SchedulePair> insertInOrder(df::MemberRecord& member,
                                              const df::SchedulePair& pair);

Task2Goes updateMemberSchedule(PlannerState& state, float personNumber, float position,
                               float jobNumber, float todaysBase);

}  // namespace planner
