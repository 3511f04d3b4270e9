#pragma once
// The members' share on WEEK.HTML: a table with a row for each member (the
// one member's alone in their own export) and a last row for the group's
// average. Each row names the member in a column of its own, gives the value
// the calendar gives them this week and the value they reported done in the
// last 7 days under headings that say so, and draws the two as bars in a
// column of their own, the group's averages as dashed lines across the bars:
// a long name wraps in its column and never reaches a bar.

#include "programs/ledger/week_snapshot.h"
#include "runtime/changes/file_replacement.h"

namespace ledger {

// The rules of the page's style for the share.
extern const char* const kShareStyle;

void writeSharePicture(const WeekSnapshot& week, const rt::ContentSink& sink);

}  // namespace ledger
