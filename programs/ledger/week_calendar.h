#pragma once
// WEEK.ICS: the week for a calendar (iCalendar, RFC 5545), made with libical.
//
// Each slot of the calendar that holds a job becomes:
//   Monday to Sunday  an all-day event on that day of the current week,
//                     weekly (RRULE:FREQ=WEEKLY), a once-only job without a
//                     recurrence;
//   all week          an all-day event from Monday to the Monday after, weekly
//                     unless once-only;
//   any day           a to-do from Monday, due on Sunday, weekly unless
//                     once-only.
// SUMMARY: the description and the member's name (or NOBODY); DESCRIPTION:
// the value, the slot and whether it is once-only. The UID is the slot's
// number and the data set's identity, so that a calendar importing the file
// again updates its events instead of doubling them.

#include <string>

#include "programs/ledger/week_snapshot.h"

namespace ledger {

std::string weekCalendar(const WeekSnapshot& week);

}  // namespace ledger
