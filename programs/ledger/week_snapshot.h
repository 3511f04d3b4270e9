#pragma once
// The week as one moment of the data set, for the files an export writes
// (week_files.h): every file of one export is made from one snapshot.
//
// The data files and the history are read under shared locks on all of them
// at once, so that no station writes any of them meanwhile; the locks go as
// soon as the snapshot is in memory.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "programs/ledger/public_record.h"
#include "runtime/clock/wall_clock.h"

namespace ledger {

struct WeekDay {
  int number = 1;                // 1 to 9: Monday to Sunday, all week, any day
  std::vector<SlotEntry> slots;  // the day's list, in order
  float total = 0;               // DATA3's day total; for one member, the sum of theirs
};

// A member's bar in the picture of the members' share.
struct ShareBar {
  float member = 0;
  std::string name;      // "(UNKNOWN)" where the roster has none
  float onCalendar = 0;  // the value of the slots the calendar gives them
  float doneLastSevenDays = 0;
};

struct WeekSnapshot {
  rt::LocalMoment moment;
  long long secondsSinceEpoch = 0;  // the same moment, for stamps in UTC
  std::optional<float> member;      // the member whose jobs these are; nullopt: everybody's
  std::optional<std::string> memberName;
  std::array<WeekDay, 9> days;
  std::vector<ShareBar> shares;  // the one member's alone where there is one
  float averageOnCalendar = 0, averageDoneLastSevenDays = 0;  // over the whole group
  // Names the data set, the same across exports (from its security setting),
  // so that a calendar knows a slot's event again.
  std::string setIdentity;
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
// (memberName is nullopt where `member` names nobody on the roster). Error 72
// naming DATA3 where it does not hold its 19 numbers.
WeekSnapshot takeWeekSnapshot(std::optional<float> member);

}  // namespace ledger
