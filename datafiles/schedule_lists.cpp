/*
 * Compares the members' schedules with the calendar and brings the lists back into line. tidyLists
 * first gathers two maps for the whole run, the slots that name each member and this week's
 * reports, and hands each member's share to tidied. That drops the entries failing entryStands,
 * then adds the slots still missing. With apply set this happens inside holdRecord, one member at
 * a time; without it only the changes are collected.
 */
#include "datafiles/schedule_lists.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/member_schedule.h"
#include "datafiles/number_file.h"
#include "datafiles/slot_record.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/runtime_error.h"

namespace df {

namespace {

bool holdsJob(const SchedulePair& entry) {
  return entry.position != kNone;
}

DayTotals loadedTotals() {
  NumberFile file;
  file.openForReading(kDayTotalsFile);
  DayTotals totals;
  const TotalsLoadResult result = totals.load(file);
  file.close();
  if (result != TotalsLoadResult::Loaded) throw rt::RuntimeError(rt::kDamagedFile, kDayTotalsFile);
  return totals;
}

using Given = std::map<float, std::vector<SchedulePair>>;  // person -> slots naming them

// The slots of every day's list that name a member with a job.
Given slotsGivenToMembers(RecordFile& calendar, float memberCount) {
  const DayTotals totals = loadedTotals();
  Given given;
  const float slots = calendar.recordCount();
  for (int day = 1; day <= kDayCount; ++day) {
    // The lowest of three bounds ends the list, so an end pointer beyond the day's block or the
    // end of the file leads neither into later slots nor to a record that does not exist. A
    // pointer below the first slot gives an empty list.
    const float last =
        std::min({totals.endPointer(day - 1), lastSlot(static_cast<float>(day)), slots});
    for (float slot = firstSlot(static_cast<float>(day)); slot <= last; ++slot) {
      const SlotRecord held = readSlot(calendar, slot);
      if (held.job != 1 && namesRecord(held.person, memberCount))
        given[held.person].push_back({held.job, slot});
    }
  }
  return given;
}

using Dealt = std::map<std::tuple<float, float, float>, int>;  // (member, job, slot) -> lines

// The slots each member reported done or skipped this week (Monday to now),
// less those taken back: the calendar still names the member on them, and
// they are not to be done again.
Dealt dealtWithThisWeek() {
  const std::int64_t now = calendarSeconds(rt::localMomentNow());
  const std::int64_t day = now / 86400 - (now % 86400 < 0 ? 1 : 0);
  // Day 0 lies three days after a Monday, hence the + 3: day 6, a Wednesday, gives (6 + 3) % 7 =
  // 2, so its Monday is day 4.
  const std::int64_t monday = (day - (day + 3) % 7) * 86400;  // 1970-01-01 was a Thursday
  Dealt dealt;
  scanHistoryNewestFirst([&](const JobDone& line) {
    const std::optional<rt::LocalMoment> at = parseDoneAt(line.doneAt);
    if (!at || calendarSeconds(*at) < monday) return false;
    // A running sum, because newest first meets a take-back before the report it cancels: -1 and
    // then +1 leave 0, and the slot counts as still to be done.
    dealt[{ownerOf(line), line.job, line.slot}] += line.kind == LineKind::TakenBack ? -1 : 1;
    return true;
  });
  return dealt;
}

bool sameList(const MemberRecord& a, const MemberRecord& b) {
  return std::equal(a.schedule.begin(), a.schedule.end(), b.schedule.begin(),
                    [](const SchedulePair& x, const SchedulePair& y) {
                      return x.job == y.job && x.position == y.position;
                    });
}

// The current job is kept outside the schedule array, so it is compared separately; otherwise its
// slot would be added to the list a second time.
bool listed(const MemberRecord& record, const SchedulePair& pair) {
  if (record.currentJob == pair.job && record.currentPosition == pair.position) return true;
  return std::any_of(record.schedule.begin(), record.schedule.end(), [&](const SchedulePair& e) {
    return e.job == pair.job && e.position == pair.position;
  });
}

// The record tidied, and what changed.
MemberRecord tidied(RecordFile& calendar, float memberCount, float person, MemberRecord record,
                    const std::vector<SchedulePair>& given, const Dealt& dealt,
                    std::vector<ListChange>& changes) {
  MemberRecord out = record;
  // Starting from an empty list closes the gaps: entries that stand are packed to the front in
  // their old order, and the rest stay job 1 at NONE.
  out.schedule.fill({1, kNone});
  size_t kept = 0;
  for (const SchedulePair& entry : record.schedule) {
    if (!holdsJob(entry)) continue;
    if (entryStands(calendar, memberCount, person, entry)) {
      out.schedule[kept++] = entry;
      continue;
    }
    // 0 reports a position that is no record of the calendar, where there is no slot to read.
    const float there = namesRecord(entry.position, calendar.recordCount())
                            ? readSlot(calendar, entry.position).job
                            : 0;
    changes.push_back({person, entry, ListChange::Dropped, there});
  }
  for (const SchedulePair& slot : given) {
    if (listed(out, slot)) continue;
    const auto done = dealt.find({person, slot.job, slot.position});
    if (done != dealt.end() && done->second > 0) continue;
    // Dropping came first, so the room it freed is already counted. The loop goes on when the list
    // is full, so that each slot left out gets its own NoRoom change.
    if (freeScheduleEntries(out) == 0) {
      changes.push_back({person, slot, ListChange::NoRoom});
      continue;
    }
    insertInOrder(out, slot);
    changes.push_back({person, slot, ListChange::Added});
  }
  return out;
}

}  // namespace

bool entryStands(RecordFile& calendar, float memberCount, float person, const SchedulePair& entry) {
  if (!namesRecord(entry.position, calendar.recordCount())) return false;
  const SlotRecord slot = readSlot(calendar, entry.position);
  // A person number outside the roster counts as nobody, so the entry still stands; a slot naming
  // another valid member fails it even when the job is the same.
  return slot.job == entry.job && (!namesRecord(slot.person, memberCount) || slot.person == person);
}

std::vector<SchedulePair> standingEntries(RecordFile& calendar, float memberCount, float person,
                                          const MemberRecord& record) {
  std::vector<SchedulePair> standing;
  for (const SchedulePair& entry : record.schedule)
    if (holdsJob(entry) && entryStands(calendar, memberCount, person, entry))
      standing.push_back(entry);
  return standing;
}

std::vector<ListChange> tidyLists(RecordFile& members, RecordFile& calendar, float memberCount,
                                  bool apply) {
  const Given given = slotsGivenToMembers(calendar, memberCount);
  const Dealt dealt = dealtWithThisWeek();
  std::vector<ListChange> changes;
  for (float person = 1; person <= memberCount; ++person) {
    const auto mine = given.find(person);
    const std::vector<SchedulePair> none;
    const std::vector<SchedulePair>& slots = mine == given.end() ? none : mine->second;
    if (!apply) {
      tidied(calendar, memberCount, person, readMember(members, person), slots, dealt, changes);
      continue;
    }
    std::vector<ListChange> ofMember;
    members.holdRecord(person, [&] {
      // Emptied inside the step, so that running the step again for the same record would not list
      // its changes twice.
      ofMember.clear();
      // A report cut short first, so that its check still meets the schedule.
      settleReport(members, calendar, person);
      const MemberRecord record = memberOfRecordRead(members);
      const MemberRecord after =
          tidied(calendar, memberCount, person, record, slots, dealt, ofMember);
      // NoRoom changes alone leave the list equal, so the fields are not set, yet those changes
      // are still passed on below.
      if (sameList(after, record)) return false;
      setMemberFields(members, after);
      return true;
    });
    changes.insert(changes.end(), ofMember.begin(), ofMember.end());
  }
  return changes;
}

}  // namespace df
