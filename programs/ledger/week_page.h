#pragma once
// WEEK.HTML: the week as a chart to pin on the fridge. One self-contained
// HTML5 page: its style inline, no script, nothing fetched from anywhere, so
// it prints the same offline.
//
// The chart is a table with a column for each day, Monday to Sunday, then
// "ALL WEEK" and "ANY DAY"; row i holds each day's i-th job: a box to tick,
// the description, the value, the member's name (or NOBODY) and ONCE for a
// once-only job. Its last row gives each day's total. The column headings
// repeat on each printed page, and a row is never cut. Below it, an SVG
// picture of the members' share: for each member a bar of the value the
// calendar gives them and one of the value they reported done in the last 7
// days, the group's averages as lines.
//
// Print CSS sets A4 landscape. Every stored text is escaped for HTML and
// shown as printable (dialogue::shownText: non-printable bytes as ?).

#include <string>
#include <string_view>

#include "programs/ledger/week_snapshot.h"
#include "runtime/changes/file_replacement.h"

namespace ledger {

void writeWeekPage(HeldWeek& week, const rt::ContentSink& sink);

// The text for an HTML page: printable, with & < > " ' as references.
std::string htmlText(std::string_view stored);

}  // namespace ledger
