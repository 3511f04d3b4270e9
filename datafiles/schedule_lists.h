#pragma once
// Whether a member's schedule still points at the calendar, and the tidy that
// makes every list agree with it.
//
// An entry stands where its slot still holds its job and names the member or
// nobody: arranging a day again leaves lists pointing at slots that hold other
// jobs now, and a full list drops entries that the calendar still gives the
// member. SIGNON offers only the entries that stand, and a member's own week
// files (standingEntries) show the same.
//
// The tidy drops every entry that does not stand and adds each slot of a day's
// list that names the member with a job and is neither the current job nor in
// the list, nor reported done or skipped this week (Monday to now, less the
// reports taken back), in order of position, while the list has room. Each member record
// is rewritten whole under its lock, so a tidy cut short leaves each list
// tidied or as it was, and a second tidy finds nothing left to do.

#include <string>
#include <vector>

#include "datafiles/member_record.h"
#include "datafiles/record_file.h"

namespace df {

// True where `entry` (job at position) of member `person` stands on the
// calendar; `memberCount` as COUNTER5 says.
bool entryStands(RecordFile& calendar, float memberCount, float person, const SchedulePair& entry);

// The entries of the list that stand, in their order.
std::vector<SchedulePair> standingEntries(RecordFile& calendar, float memberCount, float person,
                                          const MemberRecord& record);

struct ListChange {
  float person = 0;
  SchedulePair entry;
  enum Kind { Dropped, Added, NoRoom } kind = Dropped;
  float jobThere = 0;  // for Dropped: the job the slot holds now
};

// The changes the tidy makes (or, with `apply` false, would make) to every
// member's list. `calendar` and `members` open; DATA3's end pointers tell the
// days' lists.
std::vector<ListChange> tidyLists(RecordFile& members, RecordFile& calendar, float memberCount,
                                  bool apply);

}  // namespace df
