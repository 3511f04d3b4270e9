#include "programs/ledger/members_share.h"

#include <cmath>

#include "programs/dialogue/screen.h"
#include "programs/ledger/history_screen.h"
#include "runtime/files/wall_clock.h"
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
float rounded(float value) {
  return std::round(value * 10) / 10;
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
  return shareColumns(rt::canonicalNumberText(share.jobs), rt::canonicalNumberText(share.value),
                      markText(markOf(share.value, average.value)));
}

}  // namespace

Mark markOf(float value, float average) {
  if (!(average > 0)) return Mark::None;
  if (value > 1.5f * average) return Mark::High;
  if (value < 0.5f * average) return Mark::Low;
  return Mark::None;
}

std::vector<MemberShare> sharesOf(float memberCount, const std::vector<Assignment>& onCalendar,
                                  const df::History& history, const std::string& sevenDaysAgo) {
  std::vector<MemberShare> shares(static_cast<size_t>(std::max(memberCount, 0.0f)));
  auto shareOf = [&](float member) -> MemberShare& {
    return shares[static_cast<size_t>(member) - 1];
  };
  for (const Assignment& slot : onCalendar)
    if (df::namesRecord(slot.person, memberCount)) shareOf(slot.person).onCalendar.add(slot.value);
  for (const df::JobDone& done : history.jobs) {
    if (!df::namesRecord(done.member, memberCount)) continue;
    shareOf(done.member).inAll.add(done.value);
    if (done.doneAt >= sevenDaysAgo) shareOf(done.member).lastSevenDays.add(done.value);
  }
  return shares;
}

void showMembersShare(rt::Console& console, PublicRecord& record) {
  const df::History history = df::readHistory();
  const std::vector<MemberShare> shares =
      sharesOf(record.memberCount(), assignmentsOn(record), history,
               rt::isoMomentText(rt::localMomentDaysAgo(7)));
  MemberShare average;
  if (!shares.empty()) {
    const auto count = static_cast<float>(shares.size());
    for (const MemberShare& share : shares) {
      for (auto [sum, part] : {std::pair{&average.onCalendar, &share.onCalendar},
                               std::pair{&average.lastSevenDays, &share.lastSevenDays},
                               std::pair{&average.inAll, &share.inAll}}) {
        sum->jobs += part->jobs / count;
        sum->value += part->value / count;
      }
    }
  }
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
