#include "programs/ledger/members_share.h"

#include <cmath>

#include "datafiles/job_credit.h"
#include "programs/dialogue/screen.h"
#include "programs/ledger/history_screen.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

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

// Averages are shown to one decimal place.
float rounded(double value) {
  return static_cast<float>(std::round(value * 10) / 10);
}

std::string markText(Mark mark) {
  return mark == Mark::High ? "HIGH" : mark == Mark::Low ? "LOW" : "";
}

std::string shareColumns(std::string_view jobs, std::string_view value, std::string_view mark) {
  return dialogue::rightAligned(jobs, 6) + dialogue::rightAligned(value, 8) + " " +
         dialogue::leftAligned(mark, 4);
}

std::string shareLine(std::string_view who, const std::string& onCalendar,
                      const std::string& lastSevenDays, const std::string& inAll) {
  return dialogue::withoutTrailingBlanks(dialogue::leftAligned(who, 20) + onCalendar + " " +
                                         lastSevenDays + " " + inAll);
}

std::string columnsOf(const Share& share, const Share& average) {
  return shareColumns(rt::canonicalNumberText(static_cast<float>(share.jobs)),
                      rt::canonicalNumberText(static_cast<float>(share.value)),
                      markText(markOf(share.value, average.value)));
}

}  // namespace

Mark markOf(double value, double average) {
  if (!(average > 0)) return Mark::None;
  if (value > 1.5 * average) return Mark::High;
  if (value < 0.5 * average) return Mark::Low;
  return Mark::None;
}

std::vector<MemberShare> calendarShares(float memberCount,
                                        const std::vector<Assignment>& onCalendar) {
  std::vector<MemberShare> shares(static_cast<size_t>(std::max(memberCount, 0.0f)));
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
  share.inAll.add(credit.value, credit.jobs);
  const std::optional<rt::LocalMoment> at = df::parseDoneAt(credit.at);
  if (at && df::calendarSeconds(*at) >= weekAgo) share.lastSevenDays.add(credit.value, credit.jobs);
}

std::int64_t weekBefore(const rt::LocalMoment& now) {
  return df::calendarSeconds(now) - 7 * 24 * 60 * 60;
}

MemberShare averageOf(const std::vector<MemberShare>& shares) {
  MemberShare average;
  if (shares.empty()) return average;
  const auto count = static_cast<double>(shares.size());
  for (const MemberShare& share : shares) {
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
  const std::int64_t weekAgo = weekBefore(rt::localMomentNow());
  const df::HistoryScan history =
      df::scanHistory([&](const df::JobDone& done) { countJobDone(shares, done, weekAgo); });
  const MemberShare average = averageOf(shares);
  dialogue::Pager pager(
      console, {"", "THE MEMBERS' SHARE", "",
                shareLine("", dialogue::leftAligned("  ON THE CALENDAR", 19),
                          dialogue::leftAligned("  DONE, LAST 7 DAYS", 19), "  DONE IN ALL"),
                shareLine("  MEMBER NAME", shareColumns("JOBS", "VALUE", ""),
                          shareColumns("JOBS", "VALUE", ""), shareColumns("JOBS", "VALUE", ""))});
  if (shares.empty()) pager.line("   NOBODY IS ON THE ROSTER YET.");
  for (size_t i = 0; i < shares.size(); ++i) {
    const float member = static_cast<float>(i + 1);
    const MemberShare& share = shares[i];
    pager.line(shareLine(dialogue::rightAligned(rt::canonicalNumberText(member), 8) + " " +
                             record.memberName(member).value_or("(UNKNOWN)"),
                         columnsOf(share.onCalendar, average.onCalendar),
                         columnsOf(share.lastSevenDays, average.lastSevenDays),
                         columnsOf(share.inAll, average.inAll)));
  }
  auto averageColumns = [](const Share& share) {
    return shareColumns(rt::canonicalNumberText(rounded(share.jobs)),
                        rt::canonicalNumberText(rounded(share.value)), "");
  };
  std::vector<std::string> footer{
      shareLine("  AVERAGE", averageColumns(average.onCalendar),
                averageColumns(average.lastSevenDays), averageColumns(average.inAll)),
      "", "HIGH: A VALUE ABOVE ONE AND A HALF TIMES THE AVERAGE; LOW: BELOW HALF OF IT."};
  if (history.skippedLines > 0) footer.push_back(skippedLinesNote(history.skippedLines));
  pager.finish(footer);
}

}  // namespace ledger
