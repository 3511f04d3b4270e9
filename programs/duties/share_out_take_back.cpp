/*
 * Runs a proposal through placeJob one open slot at a time, with a log that placeJob fills as it
 * changes records. When a RuntimeError comes out, the log is walked backwards, and each slot and
 * member record is compared with the logged values before it is put back.
 */
#include "programs/duties/share_out_take_back.h"

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/runtime_error.h"

namespace duties {

namespace {

bool samePair(const df::SchedulePair& a, const df::SchedulePair& b) {
  return a.job == b.job && a.position == b.position;
}

// True when every field of `now` is as the share-out found it or as it left
// it: nobody else has changed the record since.
bool onlyOurs(const df::MemberRecord& now, const df::MemberRecord& before,
              const df::MemberRecord& after) {
  // Each field is judged by itself, so a half-stored record still passes: a new schedule entry
  // beside the old current job counts as ours.
  auto either = [](float n, float b, float a) { return n == b || n == a; };
  if (!either(now.currentJob, before.currentJob, after.currentJob) ||
      !either(now.currentPosition, before.currentPosition, after.currentPosition))
    return false;
  for (size_t e = 0; e < now.schedule.size(); ++e)
    if (!samePair(now.schedule[e], before.schedule[e]) &&
        !samePair(now.schedule[e], after.schedule[e]))
      return false;
  return true;
}

// False where the slot holds another's change.
bool takeBackSlot(ShareOutFiles& files, const PlacedChange& change) {
  bool ours = true;
  // An empty slot passes too, since slotGiven is noted before the person is written and that write
  // may have failed.
  files.calendar.updateRecord(change.slot, [&] {
    const df::SlotRecord slot = df::slotOfRecordRead(files.calendar);
    ours = slot.job == change.job && (slot.person == change.person || slot.person == df::kNone);
    if (ours) files.calendar.setInt(df::slot::kPerson, df::kNone);
  });
  return ours;
}

bool takeBackMember(ShareOutFiles& files, const PlacedChange& change) {
  bool ours = true;
  files.members.updateRecord(change.person, [&] {
    const df::MemberRecord now = df::memberOfRecordRead(files.members);
    ours = onlyOurs(now, *change.before, *change.after);
    if (ours) df::setChangedMemberFields(files.members, *change.before);
  });
  return ours;
}

}  // namespace

int takeBackPlacements(ShareOutFiles& files, const PlacementLog& log) {
  int left = 0;
  // Order matters when one member got two jobs: undoing the first while the second is still listed
  // would meet an entry found in neither its before nor its after, and leave it. One change can
  // add two to the count, slot and member.
  for (auto change = log.rbegin(); change != log.rend(); ++change) {
    if (change->slotGiven && !takeBackSlot(files, *change)) ++left;
    if (change->before && !takeBackMember(files, *change)) ++left;
  }
  return left;
}

void placeWholeOrNothing(ShareOutFiles& files, const Proposal& proposal, float todaysBase,
                         const std::function<void(size_t, Placed)>& onEach,
                         const std::function<void(int)>& onCutShort) {
  PlacementLog log;
  // Outcomes such as SlotChanged or MemberCannot are only reported and the loop goes on; they undo
  // nothing.
  try {
    for (size_t i = 0; i < proposal.week.open.size(); ++i)
      if (const std::optional<float> person = proposal.personOf[i])
        onEach(i, placeJob(files, proposal.week.open[i], *person, todaysBase, &log));
  } catch (const rt::RuntimeError&) {
    onCutShort(takeBackPlacements(files, log));
    throw;
  }
}

}  // namespace duties
