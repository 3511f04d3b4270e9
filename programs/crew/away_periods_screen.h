#pragma once
// CREW's away periods (choice 5 and the command line): the days a member is
// away, so that the share-out gives them nothing on those days and counts
// their load per day present (datafiles/away_periods.h).
//
// Anyone at a station records them, as CREW's other changes: a member knows
// their own holidays first, and the manager sees every period here and on the
// share-out's screen. A period to remove or change is named by its first day.

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace crew {

// Choice 5: a member's periods, recorded, changed and removed.
void awayPeriodsScreen(rt::Console& console);

// CREW --away MEMBER FROM TO, CREW --away MEMBER, CREW --back MEMBER FROM.
int recordAwayPeriod(rt::Console& console, const rt::Operands& operands);
int listAwayPeriods(rt::Console& console, const rt::Operands& operands);
int removeAwayPeriod(rt::Console& console, const rt::Operands& operands);

}  // namespace crew
