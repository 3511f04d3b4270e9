#pragma once
// The week as one moment of the data set, for the files an export writes
// (week_files.h): every file of one export is made from one held week.
//
// The data files and the history are held under shared locks on all of them
// at once for as long as the export writes, so that no station writes any of
// them meanwhile; the locks go when the held week is released. What is kept
// in memory does not grow with the number of slots: the sums of a first pass
// (each day's total and count, each member's share), and the slots of a day's
// list read again, a block of the calendar file at a time, by each file made.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/away_periods.h"
#include "programs/ledger/members_share.h"
#include "programs/ledger/public_record.h"
#include "runtime/changes/file_set.h"
#include "runtime/clock/wall_clock.h"

namespace ledger {

struct WeekDay {
  int number = 1;    // 1 to 9: Monday to Sunday, all week, any day
  size_t slots = 0;  // the slots of the day's list (for one member, theirs)
  size_t jobs = 0;   // of them, those that hold a job (holdsAJob)
  float total = 0;   // DATA3's day total; for one member, the sum of theirs
  // For one member's own jobs: they are away that day (all week long, for
  // the all-week and any-day lists), and their files leave its jobs out.
  bool memberAway = false;
};

// A member away on some day of the week, for the sheet to say so.
struct AwayThisWeek {
  float member = 0;
  std::string name;               // "(UNKNOWN)" where the roster has none
  std::array<bool, 7> days = {};  // Monday to Sunday: away that day
};

// A member's bar in the picture of the members' share.
struct ShareBar {
  float member = 0;
  std::string name;      // "(UNKNOWN)" where the roster has none
  float onCalendar = 0;  // the value of the slots the calendar gives them
  float doneLastSevenDays = 0;
  int daysPresent = 7;  // the days of this week they are not away
  // HIGH or LOW per day present (members_share.h): this week, the last 7 days.
  Mark onCalendarMark = Mark::None, doneMark = Mark::None;
};

struct WeekSnapshot {
  rt::LocalMoment moment;
  long long secondsSinceEpoch = 0;  // the same moment, for stamps in UTC
  std::optional<float> member;      // the member whose jobs these are; nullopt: everybody's
  std::optional<std::string> memberName;
  std::array<WeekDay, 9> days;
  std::vector<ShareBar> shares;    // the one member's alone where there is one
  std::vector<AwayThisWeek> away;  // by member; the one member's alone where there is one
  float averageOnCalendar = 0, averageDoneLastSevenDays = 0;  // over the whole group
  // Names the data set, the same across exports (from its security setting),
  // so that a calendar knows a slot's event again; nullopt where the setting
  // cannot be read, and no calendar can be written.
  std::optional<std::string> setIdentity;
};

struct CalendarDate {
  int year = 0, month = 0, day = 0;
};
// The date of day `weekday` (1 Monday to 7 Sunday, 8 the Monday after) of the
// week that holds `moment`.
CalendarDate dateInWeekOf(const rt::LocalMoment& moment, int weekday);
// "2026-12-21"
std::string dateText(const CalendarDate& date);

// True for a slot that holds a job of the roster other than the placeholder
// job 1 (the chart and the calendar leave the others out).
bool holdsAJob(const SlotEntry& slot);

// The week of the data set in the current folder, or of one member's jobs
// (memberName is nullopt where `member` names nobody on the roster), held
// until release(); the away periods (AWAY.DAT) are held and read with the
// rest. Error 72 naming DATA3 where it does not hold its 19 numbers, naming
// AWAY.DAT where that is damaged.
class HeldWeek {
 public:
  explicit HeldWeek(std::optional<float> member);
  HeldWeek(const HeldWeek&) = delete;
  HeldWeek& operator=(const HeldWeek&) = delete;

  const WeekSnapshot& facts() const { return facts_; }

  // The slots of one day's list, in order, a block of the calendar at a time
  // (for one member, theirs alone). Several may go side by side.
  class Slots {
   public:
    static constexpr bool kEveryone = true;  // every member's slots, for one member's export too
    Slots(HeldWeek& week, int day, bool everyone = false);
    // The next slot of the list, or nullopt at its end.
    std::optional<SlotEntry> next();

   private:
    HeldWeek& week_;
    int day_;
    bool everyone_;
    float next_ = 1, last_ = 0;
    std::vector<std::uint8_t> block_;
    float blockFirst_ = 0;
    size_t blockSlots_ = 0;
  };
  // Calls `each` for every slot of the day's list, as Slots gives them.
  void forEachSlot(int day, const std::function<void(const SlotEntry&)>& each);

  // Gives up the locks and the files.
  void release();

 private:
  SlotEntry entryOf(float slot, const std::uint8_t* bytes);
  // True for a slot of day `day` that the files show.
  bool counts(int day, const SlotEntry& slot) const;
  void readAwayPeriods();
  void takeFirstPass();

  rt::LockedFileSet held_;
  PublicRecord record_;
  WeekSnapshot facts_;
  std::array<SlotRange, 9> lists_;
  // The roster's texts that the slots name, read once each.
  std::map<float, std::optional<std::string>> descriptions_, names_;
  df::AwayPeriods awayPeriods_;
  // For one member's export: the current job and the schedule list's entries,
  // the jobs SIGNON offers where their slots still hold them.
  std::vector<df::SchedulePair> theirs_;
};

}  // namespace ledger
