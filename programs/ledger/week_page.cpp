#include "programs/ledger/week_page.h"

#include <algorithm>
#include <cmath>

#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "programs/ledger/week_share_picture.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// A4 landscape leaves 277 mm by 190 mm inside the margins: nine columns of
// about 30 mm. A row is never cut, and the headings come again on each page.
// In a job's box the member's name comes first and largest, for the eye that
// looks for its own; it breaks between words where it must, inside a word
// only where one word is wider than the box. A date never breaks.
const char* const kStyle = R"(@page { size: A4 landscape; margin: 10mm; }
* { box-sizing: border-box; }
body { font-family: sans-serif; font-size: 9pt; margin: 10mm; color: #000; background: #fff; }
@media print { body { margin: 0; } }
h1 { font-size: 13pt; margin: 0 0 3mm; }
h2 { font-size: 11pt; margin: 4mm 0 1mm; }
.date { white-space: nowrap; }
table.chart { width: 100%; border-collapse: collapse; table-layout: fixed; }
.chart th, .chart td { border: 1px solid #666; padding: 1mm; vertical-align: top;
  overflow-wrap: break-word; }
.chart thead { display: table-header-group; }
.chart th { background: #e4e4e4; font-size: 8pt; }
.chart th > span { display: block; font-weight: normal; }
.chart th > span.away { font-weight: bold; font-style: italic; overflow-wrap: break-word; }
.away-list ul { margin: 0; padding-left: 5mm; }
.clash { display: block; font-size: 7.5pt; font-weight: bold; font-style: italic; }
.chart tr { break-inside: avoid; page-break-inside: avoid; }
.who { display: block; font-size: 10.5pt; font-weight: bold; line-height: 1.15; }
.who.long { font-size: 9pt; }
.who.longest { font-size: 8pt; }
.who.nobody { font-weight: normal; font-style: italic; color: #555; }
.job { display: block; font-size: 8pt; margin-top: 0.6mm; }
.box { display: inline-block; width: 3.2mm; height: 3.2mm; border: 1px solid #000;
  margin-right: 1mm; vertical-align: -0.6mm; background: #fff; }
.value { display: block; font-size: 7.5pt; color: #333; }
.once { display: inline-block; border: 1px solid #000; border-radius: 1mm; padding: 0 0.8mm;
  font-size: 7pt; font-weight: bold; margin-left: 1mm; }
.total td { font-weight: bold; background: #f2f2f2; }
)";

// Values, totals and member numbers take their form here; the SVG coordinates are whole ints and
// go through std::to_string instead.
std::string number(float value) {
  return rt::canonicalNumberText(value);
}

// The members away that day ("AWAY: BEA, CHRIS"), or the one member's own
// absence; "" where nobody is.
std::string awayLineOf(const WeekSnapshot& week, const WeekDay& day) {
  if (week.member) return day.memberAway ? "<span class=\"away\">AWAY</span>" : "";
  if (day.number > 7) return "";
  std::string names;
  for (const AwayThisWeek& member : week.away)
    if (member.days[static_cast<size_t>(day.number - 1)])
      names += (names.empty() ? "" : ", ") + htmlText(member.name);
  return names.empty() ? "" : "<span class=\"away\">AWAY: " + names + "</span>";
}

std::string headingOf(const WeekSnapshot& week, const WeekDay& day) {
  std::string heading;
  if (day.number == 8)
    heading = "ALL WEEK<span>" + pageDate(dateInWeekOf(week.moment, 1)) + " TO " +
              pageDate(dateInWeekOf(week.moment, 7)) + "</span>";
  else if (day.number == 9)
    heading = "ANY DAY<span>BY SUNDAY</span>";
  else
    heading = std::string(dialogue::dayName(day.number)) + "<span>" +
              pageDate(dateInWeekOf(week.moment, day.number)) + "</span>";
  return heading + awayLineOf(week, day);
}

// Who is away which days of the week, a line each, days in a row as one
// stretch: "2 BEA: MONDAY 2027-01-04, THURSDAY 2027-01-07 TO FRIDAY 2027-01-08".
std::string awaySection(const WeekSnapshot& week) {
  if (week.away.empty()) return "";
  auto dayText = [&](int day) {
    return std::string(dialogue::dayName(day)) + " " + pageDate(dateInWeekOf(week.moment, day));
  };
  std::string html = "<section class=\"away-list\">\n<h2>AWAY THIS WEEK</h2>\n<ul>\n";
  for (const AwayThisWeek& member : week.away) {
    std::string days;
    for (int day = 1; day <= 7; ++day) {
      if (!member.days[static_cast<size_t>(day - 1)]) continue;
      int last = day;
      while (last < 7 && member.days[static_cast<size_t>(last)]) ++last;
      days +=
          (days.empty() ? "" : ", ") + dayText(day) + (last > day ? " TO " + dayText(last) : "");
      day = last;
    }
    html += "<li><b>" + number(member.member) + " " + htmlText(member.name) + "</b>: " + days +
            "</li>\n";
  }
  return html + "</ul>\n</section>\n";
}

// True where the slot's member is away on its day (for the all-week and
// any-day lists: all week long), so that the box says the job needs another.
bool awayOn(const WeekSnapshot& week, int day, const SlotEntry& slot) {
  for (const AwayThisWeek& member : week.away) {
    if (member.member != slot.person) continue;
    if (day <= 7) return member.days[static_cast<size_t>(day - 1)];
    return std::all_of(member.days.begin(), member.days.end(), [](bool away) { return away; });
  }
  return false;
}

// A box is about 28 mm wide: a name with a word wider than that at the
// largest size is set smaller, so that it breaks inside a word only where
// the word is longer than any legible size fits.
const char* nameClassOf(std::string_view name) {
  size_t longest = 0, word = 0;
  for (const char c : name) {
    const bool between = c == ' ' || c == '-';
    word = between ? 0 : word + ((static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0);
    longest = std::max(longest, word);
  }
  if (longest <= 9) return "who";
  return longest <= 12 ? "who long" : "who longest";
}

std::string jobCell(const WeekSnapshot& week, int day, const SlotEntry& slot) {
  const std::string name = slot.name.value_or("(UNKNOWN)");
  std::string cell = slot.person == df::kNone
                         ? std::string("<td><span class=\"who nobody\">NOBODY</span>")
                         : std::string("<td><span class=\"") +
                               nameClassOf(dialogue::shownText(name)) + "\">" + htmlText(name) +
                               "</span>";
  cell += "<span class=\"job\"><span class=\"box\"></span>" + htmlText(*slot.description) +
          "</span><span class=\"value\">VALUE " + number(slot.value);
  if (slot.once) cell += "<span class=\"once\">ONCE</span>";
  cell += "</span>";
  if (awayOn(week, day, slot))
    cell += std::string("<span class=\"clash\">") + (day <= 7 ? "AWAY THAT DAY" : "AWAY ALL WEEK") +
            "</span>";
  return cell + "</td>";
}

// Row i holds each day's i-th job: the days' lists are read side by side.
void writeChart(HeldWeek& held, const rt::ContentSink& sink) {
  const WeekSnapshot& week = held.facts();
  size_t rows = 0;
  std::vector<HeldWeek::Slots> lists;
  for (const WeekDay& day : week.days) {
    rows = std::max(rows, day.jobs);
    lists.emplace_back(held, day.number);
  }
  std::string html = "<table class=\"chart\">\n<thead><tr>";
  for (const WeekDay& day : week.days) html += "<th>" + headingOf(week, day) + "</th>";
  sink(html + "</tr></thead>\n<tbody>\n");
  for (size_t row = 0; row < rows; ++row) {
    html = "<tr>";
    for (size_t d = 0; d < lists.size(); ++d) {
      std::optional<SlotEntry> slot = lists[d].next();
      while (slot && !holdsAJob(*slot)) slot = lists[d].next();
      html += slot ? jobCell(week, week.days[d].number, *slot) : "<td></td>";
    }
    sink(html + "</tr>\n");
  }
  html = "<tr class=\"total\">";
  for (const WeekDay& day : week.days) html += "<td>TOTAL " + number(day.total) + "</td>";
  sink(html + "</tr>\n</tbody>\n</table>\n");
}

}  // namespace

std::string htmlText(std::string_view stored) {
  std::string html;
  // Each character is replaced once, in a single pass over the printable text, so the ampersand of
  // an inserted reference is never escaped a second time.
  for (const char c : dialogue::shownText(stored)) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        html += c;
    }
  }
  return html;
}

void writeWeekPage(HeldWeek& held, const rt::ContentSink& sink) {
  const WeekSnapshot& week = held.facts();
  const std::string moment = rt::momentText(week.moment);
  const std::string whose = week.member ? "THE JOBS OF " + number(*week.member) + " " +
                                              htmlText(week.memberName.value_or("(UNKNOWN)"))
                                        : std::string("THE WEEKLY CALENDAR");
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  html += "<title>" + whose + " AS OF " + moment + "</title>\n";
  html += std::string("<style>\n") + kStyle + kShareStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>" + whose + ", THE WEEK OF " + pageDate(dateInWeekOf(week.moment, 1)) +
          " <small>(AS OF <span class=\"date\">" + moment + "</span>)</small></h1>\n";
  sink(html);
  writeChart(held, sink);
  sink(awaySection(week));
  writeSharePicture(week, sink);
  sink("</body>\n</html>\n");
}

std::string pageDate(const CalendarDate& date) {
  return "<span class=\"date\">" + dateText(date) + "</span>";
}

}  // namespace ledger
