#pragma once
// The public record as LEDGER reads it: the slots of the calendar DATA4 with
// their jobs (JOBS2) and members (RECORDS1), and each day's end pointer and
// total (DATA3). It only reads.
//
// Day d's list runs from its first slot to its end pointer. Monday's always
// holds slot 1, which the calendar keeps blank; another day without jobs has
// the last slot of the day before as its end pointer, so its list is empty.
// The next job added to a day goes to the slot after the end pointer, as long
// as that slot is still in the day's block (day 9 may grow past slot 900).

#include <optional>
#include <string>

#include "datafiles/day_totals.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"

namespace ledger {

struct SlotRange {
  float first = 1;
  float last = 0;  // below `first`: the list is empty
  bool empty() const { return last < first; }
};

// One slot of a day's list, as the calendar and the rosters hold it.
struct SlotEntry {
  float slot = 0;
  float job = 1;
  std::optional<std::string> description;  // nullopt: no job of the roster
  float value = 0;
  float person = 32767;             // NONE: nobody
  std::optional<std::string> name;  // nullopt: nobody, or no member of the roster
  bool once = false;
  float frequency = 32767;  // ONCE, NONE, or what else the slot holds
};

class PublicRecord {
 public:
  // Opens DATA4, JOBS2, COUNTER5 and RECORDS1.
  PublicRecord();
  void close();

  // Reads the roster counts and DATA3 afresh: false when DATA3 does not hold
  // its 19 numbers.
  bool refresh();
  const df::DayTotals& totals() const { return totals_; }

  // The slots of the day's list that the calendar file holds.
  SlotRange listOf(int dayNumber);
  // The slot for the next job added to the day, or 0 when its block is full.
  float nextSlotOf(int dayNumber) const;

  // One line of the day's list for the slot: slot, job, description, value,
  // person and name, once-only mark (the columns of listHeading()).
  std::string slotLine(float slot);
  static std::string slotLine(const SlotEntry& entry);
  static std::string listHeading();
  SlotEntry entryOf(float slot);

  float memberCount() const { return rosterCounts_.memberCount; }
  // The job's description without its trailing blanks; nullopt for a number
  // that names no job on the roster.
  std::optional<std::string> jobDescription(float jobNumber);
  // The member's name; nullopt for a number that names nobody on the roster.
  std::optional<std::string> memberName(float personNumber);
  // The member's current job and schedule list; nullopt for a number that
  // names nobody on the roster.
  std::optional<df::MemberRecord> memberRecord(float personNumber);

 private:
  df::RecordFile calendar_, jobs_, counts_, members_;
  df::RosterCounts rosterCounts_;
  df::DayTotals totals_;
};

}  // namespace ledger
