/*
 * Writes the share table as HTML, in pieces handed to the sink in page order: the headings, a row
 * for each entry of the snapshot's shares, then the average row, which also closes the section.
 * Every row draws its bars as an inline SVG on one common scale, found before the first row is
 * written, so bars can be compared from row to row. The style text goes into the page's head
 * separately, and the class names in both must agree.
 */
#include "programs/ledger/week_share_picture.h"

#include <algorithm>
#include <cmath>

#include "programs/ledger/week_page.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

const char* const kShareStyle = R"(.share { break-inside: avoid; page-break-inside: avoid; }
table.shares { width: 100%; border-collapse: collapse; table-layout: fixed; }
.shares th, .shares td { border-bottom: 1px solid #bbb; padding: 0.6mm 1.5mm;
  vertical-align: middle; }
.shares th { font-size: 8pt; text-align: left; background: #e4e4e4; }
.shares .member { width: 32%; font-weight: bold; overflow-wrap: break-word; }
.shares .figure { width: 12%; text-align: right; }
.shares td.figure { white-space: nowrap; }
.shares .bars { padding: 0; }
.shares svg { display: block; width: 100%; height: 6mm; }
.shares .average td { font-style: italic; }
.key { display: inline-block; width: 3mm; height: 3mm; vertical-align: -0.4mm; }
)";

namespace {

// Used for both the bars and the key squares in the headings, so the two cannot drift apart.
const char* const kOnCalendarColour = "#4a7ab5";
const char* const kDoneColour = "#d08a2e";
constexpr int kBarsWidth = 480;

std::string number(float value) {
  return rt::canonicalNumberText(value);
}

float oneDecimal(float value) {
  return std::round(value * 10) / 10;
}

// The row's two bars, the scale the largest value shown, and the averages as
// dashed lines that join from row to row.
std::string barsOf(float onCalendar, float done, const WeekSnapshot& week, float largest) {
  // Scales a value to whole drawing units, cut down: with a largest of 40, a value of 10 gives 10
  // / 40 * 480 = 120. Where every value is 0 it gives 0 rather than dividing by zero.
  auto x = [&](float value) {
    return std::to_string(largest > 0 ? static_cast<int>(value / largest * kBarsWidth) : 0);
  };
  // The 4 units beyond the longest bar keep a dashed line at 480 inside the picture.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                    std::to_string(kBarsWidth + 4) +
                    " 20\" preserveAspectRatio=\"none\" aria-hidden=\"true\">";
  svg += "<rect x=\"0\" y=\"2\" width=\"" + x(onCalendar) + "\" height=\"7\" fill=\"" +
         kOnCalendarColour + "\"/>";
  svg += "<rect x=\"0\" y=\"11\" width=\"" + x(done) + "\" height=\"7\" fill=\"" + kDoneColour +
         "\"/>";
  // Drawn after the bars, since SVG paints later shapes on top.
  for (auto [average, colour] : {std::pair{week.averageOnCalendar, "#1f4f8a"},
                                 std::pair{week.averageDoneLastSevenDays, "#8a5412"}})
    svg += "<line x1=\"" + x(average) + "\" y1=\"0\" x2=\"" + x(average) +
           "\" y2=\"20\" stroke=\"" + colour + "\" stroke-width=\"1.5\" stroke-dasharray=\"4 3\"/>";
  return svg + "</svg>";
}

std::string key(const char* colour) {
  return std::string("<span class=\"key\" style=\"background: ") + colour + "\"></span>";
}

}  // namespace

void writeSharePicture(const WeekSnapshot& week, const rt::ContentSink& sink) {
  // The averages count too: in one member's export they may exceed that member's own bars. With a
  // bar of 10 and an average of 20, the bar ends at 240 and the line stands at 480.
  float largest = std::max(week.averageOnCalendar, week.averageDoneLastSevenDays);
  for (const ShareBar& bar : week.shares)
    largest = std::max({largest, bar.onCalendar, bar.doneLastSevenDays});
  sink(
      "<section class=\"share\">\n<h2>THE MEMBERS' SHARE</h2>\n<table class=\"shares\">\n"
      "<thead><tr><th class=\"member\">MEMBER</th>"
      "<th class=\"figure\">" +
      key(kOnCalendarColour) +
      " ON THE CALENDAR THIS WEEK</th>"
      "<th class=\"figure\">" +
      key(kDoneColour) +
      " DONE IN THE LAST 7 DAYS</th>"
      "<th class=\"figure\">DAYS PRESENT THIS WEEK</th>"
      "<th class=\"bars\">THE GROUP'S AVERAGES DASHED</th></tr></thead>\n<tbody>\n");
  for (const ShareBar& bar : week.shares)
    sink("<tr><td class=\"member\">" + number(bar.member) + " " + htmlText(bar.name) +
         "</td><td class=\"figure\">" + number(bar.onCalendar) + "</td><td class=\"figure\">" +
         number(bar.doneLastSevenDays) + "</td><td class=\"figure\">" +
         std::to_string(bar.daysPresent) + "</td><td class=\"bars\">" +
         barsOf(bar.onCalendar, bar.doneLastSevenDays, week, largest) + "</td></tr>\n");
  // Rounded for the printed figures alone, 13.333 to 13.3; the bars below take the unrounded
  // averages, as the dashed lines do.
  const float onCalendar = oneDecimal(week.averageOnCalendar);
  const float done = oneDecimal(week.averageDoneLastSevenDays);
  sink("<tr class=\"average\"><td class=\"member\">THE GROUP'S AVERAGE</td><td class=\"figure\">" +
       number(onCalendar) + "</td><td class=\"figure\">" + number(done) +
       "</td><td class=\"figure\"></td><td class=\"bars\">" +
       barsOf(week.averageOnCalendar, week.averageDoneLastSevenDays, week, largest) +
       "</td></tr>\n</tbody>\n</table>\n</section>\n");
}

}  // namespace ledger
