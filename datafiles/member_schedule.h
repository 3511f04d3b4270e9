#pragma once
// The member schedule update: how a job given to a member at a slot enters the
// member record. PLANNER's task 2 and DUTIES' share-out both give jobs this way.
//
// The new job becomes the current job when the current position lies below
// today's base and the new position above it, or when new position, current
// position and today's base are all equal; then the former current job goes
// into the schedule list. Otherwise the new job itself goes into the list. The
// list keeps its 11 entries in ascending order of position, so every insertion
// pushes the last entry out; only when that entry stands below the new position
// is it given back, to be reported.

#include <optional>

#include "datafiles/member_record.h"

namespace df {

// A schedule pair to insert, and the current job after the decision.
struct ScheduleDecision {
  SchedulePair toInsert;
  float currentJob = 0;
  float currentPosition = 0;
};

// The decision for new job `job` at `position`, with today's base `todaysBase`.
ScheduleDecision decideSchedule(const MemberRecord& member, float position, float job,
                                float todaysBase);

// Inserts `pair` ahead of the first entry whose position is not below its
// own; the entries from there on move up one place and the last one is lost.
// When every entry stands below the pair, the pair takes the last place and the
// entry it replaces is given back, to be reported.
std::optional<SchedulePair> insertInOrder(MemberRecord& member, const SchedulePair& pair);

// The whole update: the decision, the current job it gives, and the insertion;
// gives back the entry pushed out, if any.
std::optional<SchedulePair> giveJob(MemberRecord& member, float position, float job,
                                    float todaysBase);

// The entries at the end of the list that hold no job (position NONE): how many
// jobs the member can be given before an insertion pushes a job out.
int freeScheduleEntries(const MemberRecord& member);

}  // namespace df
