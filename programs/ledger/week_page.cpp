#include "programs/ledger/week_page.h"

#include <algorithm>
#include <cmath>

#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/shown_text.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// A4 landscape leaves 277 mm by 190 mm inside the margins: nine columns of
// about 30 mm. A row is never cut, and the headings come again on each page.
const char* const kStyle = R"(@page { size: A4 landscape; margin: 10mm; }
* { box-sizing: border-box; }
body { font-family: sans-serif; font-size: 9pt; margin: 10mm; color: #000; background: #fff; }
@media print { body { margin: 0; } }
h1 { font-size: 13pt; margin: 0 0 3mm; }
h2 { font-size: 11pt; margin: 4mm 0 1mm; }
table.chart { width: 100%; border-collapse: collapse; table-layout: fixed; }
.chart th, .chart td { border: 1px solid #666; padding: 1mm; vertical-align: top;
  overflow-wrap: anywhere; }
.chart thead { display: table-header-group; }
.chart th { background: #e4e4e4; font-size: 8pt; }
.chart th span { display: block; font-weight: normal; }
.chart tr { break-inside: avoid; page-break-inside: avoid; }
.box { display: inline-block; width: 3.2mm; height: 3.2mm; border: 1px solid #000;
  margin-right: 1mm; vertical-align: -0.6mm; background: #fff; }
.value { float: right; font-weight: bold; }
.who { display: block; color: #333; font-size: 8pt; }
.once { display: inline-block; border: 1px solid #000; border-radius: 1mm; padding: 0 0.8mm;
  font-size: 7pt; font-weight: bold; margin-left: 1mm; }
.total td { font-weight: bold; background: #f2f2f2; }
.share { break-inside: avoid; page-break-inside: avoid; }
.share svg { display: block; max-width: 100%; height: auto; }
)";

std::string number(float value) {
  return rt::canonicalNumberText(value);
}

float oneDecimal(float value) {
  return std::round(value * 10) / 10;
}

std::string headingOf(const WeekSnapshot& week, const WeekDay& day) {
  if (day.number == 8)
    return "ALL WEEK<span>" + dateText(dateInWeekOf(week.moment, 1)) + " TO " +
           dateText(dateInWeekOf(week.moment, 7)) + "</span>";
  if (day.number == 9) return "ANY DAY<span>BY SUNDAY</span>";
  return std::string(dialogue::dayName(day.number)) + "<span>" +
         dateText(dateInWeekOf(week.moment, day.number)) + "</span>";
}

std::string jobCell(const SlotEntry& slot) {
  std::string cell = "<td><span class=\"box\"></span>" + htmlText(*slot.description) +
                     " <span class=\"value\">" + number(slot.value) + "</span>";
  cell += "<span class=\"who\">";
  cell +=
      slot.person == df::kNone ? std::string("NOBODY") : htmlText(slot.name.value_or("(UNKNOWN)"));
  if (slot.once) cell += "<span class=\"once\">ONCE</span>";
  return cell + "</span></td>";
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
    for (HeldWeek::Slots& list : lists) {
      std::optional<SlotEntry> slot = list.next();
      while (slot && !holdsAJob(*slot)) slot = list.next();
      html += slot ? jobCell(*slot) : "<td></td>";
    }
    sink(html + "</tr>\n");
  }
  html = "<tr class=\"total\">";
  for (const WeekDay& day : week.days) html += "<td>TOTAL " + number(day.total) + "</td>";
  sink(html + "</tr>\n</tbody>\n</table>\n");
}

// Bars from x = 170 to 650; the scale is the largest value shown.
std::string sharePicture(const WeekSnapshot& week) {
  const int left = 170, width = 480, rowHeight = 22, top = 30;
  float largest = std::max(week.averageOnCalendar, week.averageDoneLastSevenDays);
  for (const ShareBar& bar : week.shares)
    largest = std::max({largest, bar.onCalendar, bar.doneLastSevenDays});
  auto x = [&](float value) {
    return left + (largest > 0 ? static_cast<int>(value / largest * width) : 0);
  };
  const int height = top + rowHeight * static_cast<int>(week.shares.size()) + 10;
  const std::string h = std::to_string(height);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"" + h +
                    "\" viewBox=\"0 0 760 " + h +
                    "\" role=\"img\" aria-label=\"The members' share\">\n"
                    "<rect x=\"170\" y=\"4\" width=\"10\" height=\"8\" fill=\"#4a7ab5\"/>"
                    "<text x=\"184\" y=\"12\" font-size=\"10\">ON THE CALENDAR THIS WEEK</text>"
                    "<rect x=\"370\" y=\"4\" width=\"10\" height=\"8\" fill=\"#d08a2e\"/>"
                    "<text x=\"384\" y=\"12\" font-size=\"10\">DONE IN THE LAST 7 DAYS</text>\n";
  int y = top;
  for (const ShareBar& bar : week.shares) {
    const std::string who = number(bar.member) + " " + htmlText(bar.name);
    svg += "<text x=\"0\" y=\"" + std::to_string(y + 13) + "\" font-size=\"10\">" + who + "</text>";
    svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y + 2) + "\" width=\"" +
           std::to_string(x(bar.onCalendar) - left) + "\" height=\"8\" fill=\"#4a7ab5\"/>";
    svg += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y + 11) +
           "\" width=\"" + std::to_string(x(bar.doneLastSevenDays) - left) +
           "\" height=\"8\" fill=\"#d08a2e\"/>";
    svg += "<text x=\"" +
           std::to_string(std::max(x(bar.onCalendar), x(bar.doneLastSevenDays)) + 4) + "\" y=\"" +
           std::to_string(y + 15) + "\" font-size=\"9\">" + number(bar.onCalendar) + " / " +
           number(bar.doneLastSevenDays) + "</text>\n";
    y += rowHeight;
  }
  for (auto [average, colour] : {std::pair{week.averageOnCalendar, "#1f4f8a"},
                                 std::pair{week.averageDoneLastSevenDays, "#8a5412"}}) {
    const std::string at = std::to_string(x(average));
    svg += "<line x1=\"" + at + "\" y1=\"" + std::to_string(top - 4) + "\" x2=\"" + at +
           "\" y2=\"" + std::to_string(y) + "\" stroke=\"" + colour +
           "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace

std::string htmlText(std::string_view stored) {
  std::string html;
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
  html += std::string("<style>\n") + kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>" + whose + ", THE WEEK OF " + dateText(dateInWeekOf(week.moment, 1)) +
          " <small>(AS OF " + moment + ")</small></h1>\n";
  sink(html);
  writeChart(held, sink);
  html =
      "<section class=\"share\">\n<h2>THE MEMBERS' SHARE: THE VALUE ON THE CALENDAR AND "
      "DONE IN THE LAST 7 DAYS, THE GROUP'S AVERAGES DASHED (" +
      number(oneDecimal(week.averageOnCalendar)) + " / " +
      number(oneDecimal(week.averageDoneLastSevenDays)) + ")</h2>\n";
  html += sharePicture(week);
  html += "</section>\n</body>\n</html>\n";
  sink(html);
}

}  // namespace ledger
