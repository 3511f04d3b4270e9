#pragma once
// WEEK.HTML: the week as a chart to pin on the fridge. One self-contained
// HTML5 page: its style inline, no script, nothing fetched from anywhere, so
// it prints the same offline.
//
// The chart is a table with a column for each day, Monday to Sunday, then
// "ALL WEEK" and "ANY DAY"; row i holds each day's i-th job: the member's
// name first and largest (or NOBODY), then a box to tick with the
// description, then "VALUE n" and ONCE for a once-only job. Its last row
// gives each day's total. The column headings repeat on each printed page,
// and a row is never cut. Below it, the members' share
// (week_share_picture.h).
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
// A date on the page, "2026-12-21", never broken across lines.
std::string pageDate(const CalendarDate& date);

}  // namespace ledger
