/*
 * Takes a reported job back, either in the dialogue or from a script's operands. Both ways pass
 * guarded(), which asks for the security number, before takeBack() opens the member and calendar
 * files and leaves the change to df::takeBackReport. The dialogue finds the report through the
 * list of reportsToOffer, while a script names it; either way it is the member number and the
 * report's doneAt text that identify it. The dialogue prints refusals as ordinary lines, the
 * script's form as error lines with exit status 1.
 */
#include "programs/ledger/take_back_screen.h"

#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"
#include "datafiles/report_take_back.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "programs/dialogue/shown_text.h"
#include "programs/dialogue/take_back_words.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/error_trap.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

constexpr const char* kHeading = "TAKE BACK A REPORT OF THE LAST FOUR WEEKS";
constexpr size_t kReportsOffered = 12;

enum class Guard { Passed, Refused };

// The security number asked and checked; what is wrong, told on `error`
// lines where `toError`.
Guard guarded(rt::Console& console, bool toError) {
  const auto tell = [&](const std::string& text) {
    if (toError) {
      dialogue::printWrappedError(console, text);
    } else {
      dialogue::printWrapped(console, text);
    }
  };
  switch (dialogue::askSecurityNumber(console, "WHAT IS THE SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      console.printLine();
      return Guard::Passed;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine();
      tell("NO GOOD - THAT IS NOT THE SECURITY NUMBER. NOTHING HAS BEEN TAKEN BACK.");
      return Guard::Refused;
    // Both cases go on to the PLANNER.CFG message below and end as Refused, so a missing setting
    // does not open the way.
    case dialogue::SecurityAnswer::NoSetting:
    case dialogue::SecurityAnswer::SettingRefused:
      break;
  }
  tell(
      "NO GOOD - PLANNER.CFG HOLDS NO VALID SECURITY SETTING, SO NOBODY MAY TAKE BACK A "
      "REPORT HERE.");
  return Guard::Refused;
}

// The take-back, under the run's claim on the data set.
df::TakeBackResult takeBack(float memberCount, float member, const std::string& when) {
  // Uses files of its own, because PublicRecord keeps its files private and the form for scripts
  // has no PublicRecord.
  df::RecordFile members, calendar;
  df::openMemberFile(members);
  df::openCalendar(calendar);
  const df::TakeBackResult result =
      df::takeBackReport({members, calendar}, memberCount, member, when);
  members.close();
  calendar.close();
  return result;
}

std::string whoseReports(float member) {
  return "MEMBER " + rt::canonicalNumberText(member);
}

// The member's reports of the last four weeks not taken back, newest first.
std::vector<df::JobDone> reportsToOffer(float member) {
  // The days are widened to 64 bits before they are multiplied; four weeks come to 2,419,200
  // seconds.
  const std::int64_t since =
      df::calendarSeconds(rt::localMomentNow()) - std::int64_t{df::kTakeBackDays} * 24 * 60 * 60;
  // Read newest first, the line of a taking back comes before the report it names, so its key
  // waits here until that report turns up and one pass is enough. It is a multiset because two
  // reports may agree in moment, job and slot: if one of two such reports was taken back, the
  // other is still offered.
  std::multiset<std::tuple<std::string, float, float>> takenBack;
  std::vector<df::JobDone> offered;
  df::scanHistoryNewestFirst([&](const df::JobDone& line) {
    const std::optional<rt::LocalMoment> at = df::parseDoneAt(line.doneAt);
    // Returning false ends the scan. Lines come newest first, so what follows a line older than
    // the limit is older still; a moment that does not parse ends it as well.
    if (!at || df::calendarSeconds(*at) < since) return false;
    if (line.member != member) return true;
    if (line.kind == df::LineKind::TakenBack) {
      // The key holds the moment of the report taken back, not the moment of the taking back, so
      // that it matches the report's own doneAt below.
      takenBack.insert({line.report, line.job, line.slot});
    } else if (df::isReport(line)) {
      const auto back = takenBack.find({line.doneAt, line.job, line.slot});
      if (back != takenBack.end()) {
        // Erasing through the iterator removes one key; erasing by value would remove equal keys
        // too, and hide a report that still stands.
        takenBack.erase(back);
      } else {
        offered.push_back(line);
      }
    }
    // Stops once the list is full, which leaves out the oldest reports when there are more than
    // 12.
    return offered.size() < kReportsOffered;
  });
  return offered;
}

void tellResult(rt::Console& console, const df::TakeBackResult& result, float member) {
  if (result.outcome == df::TakeBackOutcome::TakenBack) {
    for (const std::string& line : dialogue::takenBackLines(result))
      dialogue::printWrapped(console, line);
  } else {
    dialogue::printWrapped(console,
                           "NO GOOD - " + dialogue::whyNotTakenBack(result, whoseReports(member)));
  }
}

}  // namespace

void takeBackAReport(rt::Console& console, PublicRecord& record) {
  dialogue::showHeading(console, kHeading);
  console.printLine();
  // A refusal, a 0 at either question and an empty list all skip to the end, where the screen
  // waits for RETURN.
  if (guarded(console, false) == Guard::Passed) {
    const float member = dialogue::askWholeNumber(
        console, "WHOSE REPORT, BY MEMBER NUMBER (0 TO QUIT)", 0, record.memberCount());
    if (member != 0) {
      const std::vector<df::JobDone> offered = reportsToOffer(member);
      console.printLine();
      if (offered.empty()) {
        console.printLine({"NO REPORT OF MEMBER ", rt::canonicalNumberText(member),
                           " IN THE LAST FOUR WEEKS IS LEFT TO TAKE BACK."});
      } else {
        for (size_t i = 0; i < offered.size(); ++i) {
          const df::JobDone& r = offered[i];
          // Characters 0 to 9 are the date and those from 11 on the time; the T between them is
          // dropped, so 2027-01-04T09:30:00 shows as 2027-01-04 09:30:00.
          console.printLine({dialogue::rightAligned(std::to_string(i + 1), 3), "  ",
                             r.doneAt.substr(0, 10), " ", r.doneAt.substr(11), "  JOB ",
                             dialogue::rightAligned(rt::canonicalNumberText(r.job), 5), " ",
                             dialogue::leftAligned(r.description, 20), " SLOT ",
                             dialogue::rightAligned(rt::canonicalNumberText(r.slot), 5), " ",
                             rt::canonicalNumberText(r.value)});  // 80 columns at most
        }
        console.printLine();
        const float which =
            dialogue::askWholeNumber(console, "WHICH REPORT DO YOU WISH TO TAKE BACK (0 TO QUIT)",
                                     0, static_cast<float>(offered.size()));
        if (which != 0) {
          console.printLine();
          // The list is numbered from 1 on the screen, so the answer 3 means offered[2]. Zero has
          // been ruled out above, which keeps the subtraction from wrapping round.
          tellResult(console,
                     takeBack(record.memberCount(), member,
                              offered[static_cast<size_t>(which) - 1].doneAt),
                     member);
        }
      }
    }
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

int takeBackWithoutDialogue(rt::Console& console, const rt::Operands& operands) {
  df::RecordFile counts;
  df::openRosterCounts(counts);
  const float memberCount = df::readRosterCounts(counts).memberCount;
  counts.close();
  const std::optional<float> member = rt::parseNumberText(operands.at(0));
  // The order matters: the cast to long is reached once the number is known to lie within the
  // roster. Comparing with the cast value then refuses a fraction, as 2.5 becomes 2.
  if (!member || !df::namesRecord(*member, memberCount) ||
      *member != static_cast<float>(static_cast<long>(*member))) {
    dialogue::printWrappedError(console, "NO GOOD - THERE IS NO MEMBER " + operands.at(0) + ".");
    return 1;
  }
  // Both operands are checked before the security number is asked, so a mistyped one is reported
  // without reading standard input for it.
  if (!df::parseDoneAt(operands.at(1))) {
    dialogue::printWrappedError(console, "NO GOOD - " + dialogue::shownText(operands.at(1)) +
                                             " IS NO MOMENT AS THE HISTORY WRITES IT "
                                             "(2027-01-04T09:30:00).");
    return 1;
  }
  if (guarded(console, true) == Guard::Refused) return 1;
  const df::TakeBackResult result = takeBack(memberCount, *member, operands.at(1));
  if (result.outcome != df::TakeBackOutcome::TakenBack) {
    dialogue::printWrappedError(
        console, "NO GOOD - " + dialogue::whyNotTakenBack(result, whoseReports(*member)));
    return 1;
  }
  for (const std::string& line : dialogue::takenBackLines(result))
    dialogue::printWrapped(console, line);
  return 0;
}

}  // namespace ledger
