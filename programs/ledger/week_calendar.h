#pragma once
// WEEK.ICS: the week for a calendar (iCalendar, RFC 5545), written line by
// line as it is made (icalendar_lines.h).
//
// Each slot of the calendar that holds a job becomes an all-day event
// (TRANSP:TRANSPARENT, so it blocks no time):
//   Monday to Sunday  on that day of the current week;
//   all week          from Monday to the Monday after;
//   any day           the same, from Monday to the Monday after (a to-do
//                     would be the closer kind, but most phone calendars never
//                     show one).
// Each recurs weekly (RRULE:FREQ=WEEKLY) unless it is a once-only job, and
// each carries a display alarm at the reminder's time on its first day
// (TRIGGER:PT8H, the start of an all-day event being that day's midnight).
// SUMMARY: the description and the member's name (or NOBODY); DESCRIPTION:
// the value, the slot, ALL WEEK or ANY DAY OF THE WEEK for those, and whether
// it is once-only. The UID is the slot's number and the data set's identity,
// so that a calendar importing the file again updates its events instead of
// doubling them; DTSTAMP is the moment of the export, in UTC. X-WR-CALNAME
// names the calendar on a phone: JOBS OF THE WEEK, or JOBS OF 2 BEA.

#include <optional>
#include <string>
#include <string_view>

#include "programs/ledger/week_snapshot.h"
#include "runtime/changes/file_replacement.h"

namespace ledger {

// The time of day of a job's reminder.
struct Reminder {
  int hour = 8, minute = 0;
};

// "HH:MM" from 00:00 to 23:59, two digits each; nullopt for anything else.
std::optional<Reminder> parseReminder(std::string_view text);

// Error 5 (illegal function call) naming WEEK.ICS where the week does not know
// the data set's identity: callers refuse the export before that.
void writeWeekCalendar(HeldWeek& week, const Reminder& remind, const rt::ContentSink& sink);

}  // namespace ledger
