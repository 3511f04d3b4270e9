#pragma once
// The week as the share-out sees it, read from the data files, and the
// placing of the jobs it gives.
//
// A job nobody has: a slot of a day's list (the slots of the day's block up to
// its end pointer in DATA3; day 9's list may run on to the end of DATA4) that
// holds a job other than job 1 and names no member. Such a slot that stands,
// with its job, as the current job or in the schedule list of a member is
// that member's already: a share-out stopped between the member's rewrite and
// the slot's leaves it so (see placeJob), and SIGNON's selection of a job does
// too. It is given to nobody else, and placing it writes only the slot.
//
// A member's load: the values of the day lists' slots that name the member,
// and of the slots the member holds in this way, plus the values the member
// reported done since `doneSince`, on the calendar's dates. It is compared per
// day present: the days on which the member is not away (AWAY.DAT) of the 28
// from `doneSince`'s and of the week, 35 for a member never away. The week is the one, Monday to
// Sunday, that holds today by the clock; a member away on a day of it is given no job of that day,
// and one of all week long or any day only when present some day.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/away_periods.h"
#include "datafiles/calendar_dates.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"
#include "runtime/clock/wall_clock.h"

namespace duties {

struct WeekMember {
  float person = 0;
  std::string name;
  bool signOnFirst = false;             // current job 1: cannot be given a job
  int freeEntries = 0;                  // free entries at the end of the schedule list
  double onCalendar = 0;                // values of the slots that are the member's this week
  double doneLately = 0;                // values reported done since `doneSince`
  int daysPresent = 0;                  // from `doneSince` to the week's Sunday
  std::uint8_t presentThisWeek = 0x7F;  // bit 0 Monday ... bit 6 Sunday
  double load() const { return onCalendar + doneLately; }
  bool awayAllWeek() const { return (presentThisWeek & 0x7F) == 0; }
};

struct OpenSlot {
  float slot = 0;
  int day = 0;  // day number 1 to 9
  float job = 0;
  double value = 0;
  std::optional<float> heldBy;  // the member whose list holds it already
};

struct ShareOutWeek {
  std::vector<WeekMember> members;  // person numbers 1, 2, ...
  std::vector<OpenSlot> open;       // in the order of their slots
  df::Week dates;
};

// The share-out proposed for the week (share_out_plan.h): slots held in a
// member's list stay that member's.
struct Proposal {
  ShareOutWeek week;
  std::vector<std::optional<float>> personOf;  // for each open slot; nullopt: nobody has room
  std::vector<double> loadAfter;               // for each member
};

Proposal proposeShareOut(ShareOutWeek week);

// The data files the share-out reads and changes, open for its length.
struct ShareOutFiles {
  df::RecordFile calendar, members, jobs;
  float memberCount = 0, jobCount = 0;
};

void openShareOutFiles(ShareOutFiles& files);
void closeShareOutFiles(ShareOutFiles& files);

// The week by the clock, with the away periods of AWAY.DAT.
ShareOutWeek readShareOutWeek(ShareOutFiles& files, const rt::LocalMoment& doneSince);
// The same for the week of `dates`, with `away`.
ShareOutWeek readShareOutWeek(ShareOutFiles& files, const rt::LocalMoment& doneSince,
                              df::Week dates, const df::AwayPeriods& away);

// The moment four weeks (28 days) before now.
rt::LocalMoment fourWeeksAgo();

enum class Placed {
  Given,         // the slot names the member, whose schedule holds the job
  SlotChanged,   // the slot no longer held that job for nobody: left as it is
  MemberCannot,  // the member must sign on first, or has no free entry now
  // Another station changed the slot between the member's rewrite and the
  // slot's: the job stands in the member's list, the slot as that station left it.
  ListedOnly,
};

// Gives the open slot to `person` as PLANNER's task 2 would, one step for the
// other stations. The member record is held from its read to its rewrite
// (and a report in progress at another station is waited out); the slot is
// read within that hold, and written after it, its person field alone. The
// member's schedule is written first, so a stop between the two leaves a
// slot held in the member's list and naming nobody, which the next share-out
// finds as the member's (see above) and completes; it is never given twice.
//
// Where `log` is given, what the placing changes is noted there before it is
// written, so that a share-out cut short can be taken back whole
// (share_out_take_back.h).
struct PlacedChange {
  float slot = 0, job = 0, person = 0;
  // The member's record before and after, where the placing rewrote it.
  std::optional<df::MemberRecord> before, after;
  bool slotGiven = false;  // the slot's write was made (or tried)
};
using PlacementLog = std::vector<PlacedChange>;

Placed placeJob(ShareOutFiles& files, const OpenSlot& slot, float person, float todaysBase,
                PlacementLog* log = nullptr);

}  // namespace duties
