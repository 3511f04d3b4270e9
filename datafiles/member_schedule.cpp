/*
 * Places a newly given job either as the member's current job or in the schedule list. giveJob
 * lets decideSchedule choose from the unchanged record, then stores the resulting current job and
 * hands the other pair to insertInOrder. Insertion and the count of free entries both rely on the
 * list's ascending order.
 */
#include "datafiles/member_schedule.h"

#include "datafiles/slot_record.h"

namespace df {

namespace {

constexpr int kLastEntry = kScheduleLength - 1;

SchedulePair& entry(MemberRecord& member, int index) {
  return member.schedule[static_cast<size_t>(index)];
}

}  // namespace

ScheduleDecision decideSchedule(const MemberRecord& member, float position, float job,
                                float todaysBase) {
  const float w = position, cp = member.currentPosition, b = todaysBase;
  const SchedulePair newJob{job, w};
  const SchedulePair formerCurrent{member.currentJob, cp};
  bool newBecomesCurrent;
  if (w <= cp)
    newBecomesCurrent = !(w < b || cp > b);  // only when w, cp and b are equal
  else
    newBecomesCurrent = cp < b && w > b;
  // With base 100 and current position 90, a job at 110 becomes current and the former one is
  // listed at 90; a job at 95 is listed itself.
  if (newBecomesCurrent) return {formerCurrent, job, w};
  return {newJob, member.currentJob, member.currentPosition};
}

std::optional<SchedulePair> insertInOrder(MemberRecord& member, const SchedulePair& pair) {
  int index = kLastEntry;
  // Inserting 15 into 10, 20, NONE and so on moves 20 to entry 2, stops at 10 and puts 15 in entry
  // 1.
  while (entry(member, index).position >= pair.position) {
    if (index == 0) {
      // No entry stands below the pair: -1 makes the index + 1 below come out as entry 0.
      index = -1;
      break;
    }
    entry(member, index) = entry(member, index - 1);
    index -= 1;
  }
  if (index == kLastEntry) {
    const SchedulePair dropped = entry(member, kLastEntry);
    entry(member, kLastEntry) = pair;
    return dropped;
  }
  entry(member, index + 1) = pair;
  return std::nullopt;
}

std::optional<SchedulePair> giveJob(MemberRecord& member, float position, float job,
                                    float todaysBase) {
  const ScheduleDecision decision = decideSchedule(member, position, job, todaysBase);
  member.currentJob = decision.currentJob;
  member.currentPosition = decision.currentPosition;
  return insertInOrder(member, decision.toInsert);
}

int freeScheduleEntries(const MemberRecord& member) {
  int free = 0;
  // NONE sorts after the real positions, so the first other position from the end finishes the
  // count.
  for (auto e = member.schedule.rbegin(); e != member.schedule.rend() && e->position == kNone; ++e)
    ++free;
  return free;
}

}  // namespace df
