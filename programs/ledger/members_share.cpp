/*
 * Builds the table of shares from two sources, the slots of the nine day lists and one pass over
 * the job history. Both are summed into a vector with one element per member, member n at index n
 * - 1. A second vector, in the same order, holds the days present; it turns the sums into values
 * per day, which are marked by comparing them with the group's rate. showMembersShare runs these
 * steps in order and prints the outcome page by page.
 */
#include "programs/ledger/members_share.h"

#include <cmath>

#include "datafiles/job_credit.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"
#include "programs/ledger/history_screen.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// Relies on the counts and end pointers that record.refresh() loads. An empty list has its last
// slot below its first, so the inner loop adds nothing for that day.
std::vector<Assignment> assignmentsOn(PublicRecord& record) {
  std::vector<Assignment> assigned;
  for (int day = 1; day <= 9; ++day) {
    const SlotRange list = record.listOf(day);
    for (float slot = list.first; slot <= list.last; ++slot) {
      const SlotEntry entry = record.entryOf(slot);
      assigned.push_back({entry.person, entry.value});
    }
  }
  return assigned;
}

std::string markText(Mark mark) {
  return mark == Mark::High ? "HIGH" : mark == Mark::Low ? "LOW" : "";
}

// 6 + 8 + 1 + 4 = 19 columns, the width to which showMembersShare pads the headings of the
// periods. figureColumns uses the same widths, so figures stand under their headings.
std::string shareColumns(std::string_view jobs, std::string_view value, std::string_view mark) {
  return dialogue::rightAligned(jobs, 6) + dialogue::rightAligned(value, 8) + " " +
         dialogue::leftAligned(mark, 4);
}

// Figures keep their columns at any size the history makes them.
std::string figureColumns(double jobs, double value, Mark mark) {
  return dialogue::numberColumn(jobs, 6) + dialogue::numberColumn(value, 8) + " " +
         dialogue::leftAligned(markText(mark), 4);
}

std::string shareLine(std::string_view who, const std::string& onCalendar,
                      const std::string& lastSevenDays, const std::string& inAll) {
  // 20 + 19 + 1 + 19 + 1 + 19 = 79 columns when each part fits its place.
  return dialogue::withoutTrailingBlanks(dialogue::leftAligned(who, 20) + onCalendar + " " +
                                         lastSevenDays + " " + inAll);
}

std::string daysLine(std::string_view who, std::string_view week, std::string_view lastSeven,
                     std::string_view inAll) {
  return dialogue::withoutTrailingBlanks(
      dialogue::leftAligned(who, 20) + dialogue::rightAligned(week, 12) +
      dialogue::rightAligned(lastSeven, 14) + dialogue::rightAligned(inAll, 16));
}

std::string daysOf(int present, int whole) {
  return std::to_string(present) + " OF " + std::to_string(whole);
}

Mark markFor(double value, int days, double groupRate) {
  // The test on the days also keeps a zero out of the division.
  return days > 0 ? markOf(value / days, groupRate) : Mark::None;
}

// The date of the first report in the history, read from its start.
std::optional<df::Date> firstReportIn(const df::JobDone& done) {
  const std::optional<rt::LocalMoment> at = df::parseDoneAt(done.doneAt);
  // Without a readable moment daysPresentOf lets the period in all begin today.
  if (!at) return std::nullopt;
  return df::dateOf(*at);
}

}  // namespace

Mark markOf(double value, double average) {
  // Put as a negated test so that a NaN average leaves the value unmarked too. The limits
  // themselves are not marked: with an average of 4, a value of 6 or 2 gets no mark, 6.5 is HIGH
  // and 1.5 is LOW.
  if (!(average > 0)) return Mark::None;
  if (value > 1.5 * average) return Mark::High;
  if (value < 0.5 * average) return Mark::Low;
  return Mark::None;
}

std::vector<MemberShare> calendarShares(float memberCount,
                                        const std::vector<Assignment>& onCalendar) {
  // The length set here is what countJobDone later takes for the member count. The clamp comes
  // before the cast because converting a float of -1 or below to size_t is undefined.
  std::vector<MemberShare> shares(static_cast<size_t>(std::max(memberCount, 0.0f)));
  // A slot for nobody, or for a number beyond the roster, is left out here, which also keeps the
  // index below within the vector.
  for (const Assignment& slot : onCalendar)
    if (df::namesRecord(slot.person, memberCount))
      shares[static_cast<size_t>(slot.person) - 1].onCalendar.add(slot.value);
  return shares;
}

void countJobDone(std::vector<MemberShare>& shares, const df::JobDone& done, std::int64_t weekAgo) {
  // What the line counts for: a report taken back counts nowhere.
  const df::JobCredit credit = df::creditOf(done);
  if (!df::namesRecord(credit.member, static_cast<float>(shares.size()))) return;
  MemberShare& share = shares[static_cast<size_t>(credit.member) - 1];
  // The job counts in all even when its moment cannot be parsed; the sum of the last 7 days needs
  // the moment, and takes in one that falls exactly on weekAgo.
  share.inAll.add(credit.value, credit.jobs);
  const std::optional<rt::LocalMoment> at = df::parseDoneAt(credit.at);
  if (at && df::calendarSeconds(*at) >= weekAgo) share.lastSevenDays.add(credit.value, credit.jobs);
}

std::vector<DaysPresent> daysPresentOf(float memberCount, const df::AwayPeriods& away,
                                       df::Date today, std::optional<df::Date> firstReport) {
  const df::Week week{df::mondayOf(today)};
  // A first report dated after today would make the period end before it begins; the earlier of
  // the two days keeps it at one day at least.
  const df::Date from = std::min(firstReport.value_or(today), today);
  std::vector<DaysPresent> days;
  // Both end days of a period count, so the last 7 days begin at today - 6: on a Thursday, with
  // the Friday before.
  for (int member = 1; member <= static_cast<int>(memberCount); ++member)
    days.push_back({df::daysPresent(away, member, week.monday, week.sunday()),
                    df::daysPresent(away, member, today - std::chrono::days{6}, today),
                    df::daysPresent(away, member, from, today)});
  return days;
}

bool awaySomeDay(const DaysPresent& days, const DaysPresent& whole) {
  return days.thisWeek < whole.thisWeek || days.lastSevenDays < whole.lastSevenDays ||
         days.inAll < whole.inAll;
}

// Needs both vectors in the same member order and of the same length. Values of 35, 10 and 3 over
// 7, 7 and 2 days present give a group rate of 48 / 16 = 3. The first member's 5 a day is above
// 4.5, so HIGH; the second's 1.43 is below 1.5, so LOW; the third's 1.5 is unmarked, although that
// sum is the smallest.
std::vector<ShareMarks> marksPerDayPresent(const std::vector<MemberShare>& shares,
                                           const std::vector<DaysPresent>& days) {
  double values[3] = {0, 0, 0}, present[3] = {0, 0, 0};
  for (size_t i = 0; i < shares.size(); ++i) {
    values[0] += shares[i].onCalendar.value;
    values[1] += shares[i].lastSevenDays.value;
    values[2] += shares[i].inAll.value;
    present[0] += days[i].thisWeek;
    present[1] += days[i].lastSevenDays;
    present[2] += days[i].inAll;
  }
  double rates[3];
  // With nobody present in a period its rate becomes 0, for which markOf gives no mark.
  for (int p = 0; p < 3; ++p) rates[p] = present[p] > 0 ? values[p] / present[p] : 0;
  std::vector<ShareMarks> marks;
  for (size_t i = 0; i < shares.size(); ++i)
    marks.push_back({markFor(shares[i].onCalendar.value, days[i].thisWeek, rates[0]),
                     markFor(shares[i].lastSevenDays.value, days[i].lastSevenDays, rates[1]),
                     markFor(shares[i].inAll.value, days[i].inAll, rates[2])});
  return marks;
}

std::int64_t weekBefore(const rt::LocalMoment& now) {
  return df::calendarSeconds(now) - 7 * 24 * 60 * 60;
}

MemberShare averageOf(const std::vector<MemberShare>& shares) {
  MemberShare average;
  // Returning here avoids 0 / 0, which would fill the averages with NaN.
  if (shares.empty()) return average;
  const auto count = static_cast<double>(shares.size());
  for (const MemberShare& share : shares) {
    // Pairs each column of the sum with the member's same column, so that one loop body adds up
    // all three.
    for (auto [sum, part] : {std::pair{&average.onCalendar, &share.onCalendar},
                             std::pair{&average.lastSevenDays, &share.lastSevenDays},
                             std::pair{&average.inAll, &share.inAll}}) {
      sum->jobs += part->jobs;
      sum->value += part->value;
    }
  }
  for (Share* column : {&average.onCalendar, &average.lastSevenDays, &average.inAll}) {
    column->jobs /= count;
    column->value /= count;
  }
  return average;
}

void showMembersShare(rt::Console& console, PublicRecord& record) {
  std::vector<MemberShare> shares = calendarShares(record.memberCount(), assignmentsOn(record));
  // One pass over the history, however long it is.
  const rt::LocalMoment now = rt::localMomentNow();
  const std::int64_t weekAgo = weekBefore(now);
  std::optional<df::Date> firstReport;
  // firstReport cannot tell by itself whether the first line has been read, since it is also empty
  // when that line's moment did not parse.
  bool first = true;
  const df::HistoryScan history = df::scanHistory([&](const df::JobDone& done) {
    // Takes the first line for the earliest, so the length of the period in all rests on the
    // history being in order of time.
    if (first) firstReport = firstReportIn(done);
    first = false;
    countJobDone(shares, done, weekAgo);
  });
  const df::Date today = df::dateOf(now);
  const std::vector<DaysPresent> days =
      daysPresentOf(record.memberCount(), df::readAwayPeriods(), today, firstReport);
  // One imagined member without away periods gives the full length of each period, used for the
  // "OF" figures and by awaySomeDay.
  const DaysPresent whole = daysPresentOf(1, {}, today, firstReport).front();
  const std::vector<ShareMarks> marks = marksPerDayPresent(shares, days);
  const MemberShare average = averageOf(shares);
  dialogue::Pager pager(
      console, {"", "THE MEMBERS' SHARE", "",
                shareLine("", dialogue::leftAligned("  ON THE CALENDAR", 19),
                          dialogue::leftAligned("  DONE, LAST 7 DAYS", 19), "  DONE IN ALL"),
                shareLine("  MEMBER NAME", shareColumns("JOBS", "VALUE", ""),
                          shareColumns("JOBS", "VALUE", ""), shareColumns("JOBS", "VALUE", ""))});
  if (shares.empty()) pager.line("   NOBODY IS ON THE ROSTER YET.");
  auto who = [&](size_t i) {
    const float member = static_cast<float>(i + 1);
    return dialogue::rightAligned(rt::canonicalNumberText(member), 8) + " " +
           record.memberName(member).value_or("(UNKNOWN)");
  };
  for (size_t i = 0; i < shares.size(); ++i) {
    const MemberShare& share = shares[i];
    // When the pager returns false the remaining members are skipped, but the footer below is
    // still built and handed to finish().
    if (!pager.line(shareLine(
            who(i),
            figureColumns(share.onCalendar.jobs, share.onCalendar.value, marks[i].onCalendar),
            figureColumns(share.lastSevenDays.jobs, share.lastSevenDays.value,
                          marks[i].lastSevenDays),
            figureColumns(share.inAll.jobs, share.inAll.value, marks[i].inAll))))
      break;
  }
  // The {} stands for Mark::None. These averages are per member, while the marks compare values
  // per day present, so a figure close to the average can still carry a mark.
  std::vector<std::string> footer{
      shareLine("  AVERAGE", figureColumns(average.onCalendar.jobs, average.onCalendar.value, {}),
                figureColumns(average.lastSevenDays.jobs, average.lastSevenDays.value, {}),
                figureColumns(average.inAll.jobs, average.inAll.value, {})),
      "", "HIGH: A VALUE PER DAY PRESENT ABOVE ONE AND A HALF TIMES THE GROUP'S; LOW: BELOW",
      "HALF OF IT."};
  // Makes the heading of the days present go in once, before the first member who was away; with
  // no such member the whole section stays out.
  bool anyAway = false;
  for (size_t i = 0; i < days.size(); ++i) {
    if (!awaySomeDay(days[i], whole)) continue;
    if (!anyAway)
      for (const std::string& line :
           {std::string(), daysLine("  DAYS PRESENT", "THIS WEEK", "LAST 7 DAYS", "IN ALL")})
        footer.push_back(line);
    anyAway = true;
    footer.push_back(daysLine(who(i), daysOf(days[i].thisWeek, whole.thisWeek),
                              daysOf(days[i].lastSevenDays, whole.lastSevenDays),
                              daysOf(days[i].inAll, whole.inAll)));
  }
  if (history.skippedLines > 0) footer.push_back(skippedLinesNote(history.skippedLines));
  pager.finish(footer);
}

}  // namespace ledger
