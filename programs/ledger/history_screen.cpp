/*
 * Lists the jobs reported done, newest first, and sums those that still count. The scan of the
 * history hands over one entry at a time; the callback filters it by member, formats it and passes
 * it to the pager, and its return value tells the scan whether to go on. Take-backs are remembered
 * as they are met and each is used up by the report it names, which works only because the scan
 * runs from newest to oldest. The footer with the sum follows only when the user has gone through
 * the whole list.
 */
#include "programs/ledger/history_screen.h"

#include <cmath>
#include <set>
#include <string>

#include "datafiles/job_history.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

// The heading and the entries are laid out here alike, so their columns stay in line. The widths
// and gaps add up to 78 columns.
std::string historyLine(std::string_view doneAt, std::string_view member, std::string_view name,
                        std::string_view job, std::string_view description, std::string_view slot,
                        std::string_view value) {
  return dialogue::withoutTrailingBlanks(
      dialogue::leftAligned(doneAt, 19) + " " + dialogue::rightAligned(member, 6) + " " +
      dialogue::leftAligned(name, 12) + " " + dialogue::rightAligned(job, 4) + "  " +
      dialogue::leftAligned(description, 20) + " " + dialogue::rightAligned(slot, 4) + " " +
      dialogue::rightAligned(value, 6));
}

// A report taken back, as its take-back's line names it.
struct TakenBack {
  float member;
  std::string doneAt;
  float job, slot;
  // Orders and compares by member, moment, job and slot together, which is what the multiset needs
  // to find the report that a take-back names.
  auto operator<=>(const TakenBack&) const = default;
};

// Turns 2027-01-04T11:36:28 into 2027-01-04 11:36:28, the 19 characters of its column. Text
// without a T at that place is shown as it stands.
std::string shownDateTime(const std::string& doneAt) {
  std::string shown = doneAt;
  if (shown.size() > 10 && shown[10] == 'T') shown[10] = ' ';
  return shown;
}

}  // namespace

std::string skippedLinesNote(int skippedLines) {
  if (skippedLines == 0) return {};
  return rt::canonicalNumberText(static_cast<float>(skippedLines)) +
         (skippedLines == 1 ? " LINE" : " LINES") + " OF " + df::kHistoryFile +
         " COULD NOT BE READ AND " + (skippedLines == 1 ? "IS" : "ARE") + " LEFT OUT.";
}

void showWhoHasDoneWhat(rt::Console& console, PublicRecord& record) {
  dialogue::showHeading(console, "WHO HAS DONE WHAT");
  console.printLine();
  const float member = dialogue::askWholeNumber(console, "FOR WHICH MEMBER (0 FOR EVERYBODY)", 0,
                                                record.memberCount());
  const std::string whom = member == 0 ? std::string("EVERYBODY")
                                       : "MEMBER " + rt::canonicalNumberText(member) + ", " +
                                             record.memberName(member).value_or("(UNKNOWN)");
  // A name that fills its field takes the heading past one line.
  std::vector<std::string> heading{""};
  for (std::string& line :
       dialogue::wrapText("WHO HAS DONE WHAT: " + whom + ", NEWEST FIRST", dialogue::kScreenWidth))
    heading.push_back(std::move(line));
  heading.push_back("");
  heading.push_back(
      historyLine("DONE AT", "MEMBER", "NAME", "JOB", "DESCRIPTION", "SLOT", "VALUE"));
  dialogue::Pager pager(console, std::move(heading));
  double count = 0, value = 0;  // a history of years adds many values
  // Reports taken back, met newest first before the reports themselves.
  std::multiset<TakenBack> takenBack;
  // Each screen is read from the file's end as it is shown: the first costs
  // the same however long the history is, and leaving the list stops reading.
  const df::HistoryScan scan = df::scanHistoryNewestFirst([&](const df::JobDone& done) {
    // Take-backs pass this filter too, and a take-back carries the member of its report, so the
    // two are kept or passed over together.
    if (member != 0 && done.member != member) return true;
    if (done.kind == df::LineKind::TakenBack) {
      takenBack.insert({done.member, done.report, done.job, done.slot});
      return true;
    }
    std::string shownValue = rt::canonicalNumberText(done.value);
    bool counts = df::isReport(done);
    if (counts) {
      const auto back = takenBack.find({done.member, done.doneAt, done.job, done.slot});
      if (back != takenBack.end()) {
        // Erasing by iterator removes a single entry. With two identical reports and one
        // take-back, the first one met shows BACK and the other still counts; erasing by key would
        // use up several equal take-backs at once.
        takenBack.erase(back);
        shownValue = "BACK";
        counts = false;
      }
    } else {
      shownValue = "SKIP";
    }
    if (!pager.line(historyLine(shownDateTime(done.doneAt), rt::canonicalNumberText(done.member),
                                done.name, rt::canonicalNumberText(done.job), done.description,
                                rt::canonicalNumberText(done.slot), shownValue)))
      return false;
    // Added up only after the pager has taken the line, and with the entry's own value, since
    // shownValue may hold BACK or SKIP instead.
    if (counts) {
      count += 1;
      value += done.value;
    }
    return true;
  });
  // A user who leaves early has seen only part of the history, so the sums so far would mislead
  // and no footer is shown.
  if (pager.left()) return;
  std::vector<std::string> footer{""};
  if (count == 0) {
    footer.push_back("NO JOB HAS BEEN REPORTED DONE YET.");
  } else {
    footer.push_back(rt::canonicalNumberText(static_cast<float>(count)) +
                     (count == 1 ? " JOB" : " JOBS") + " DONE, VALUE " +
                     rt::canonicalNumberText(static_cast<float>(value)) + " IN ALL.");
  }
  if (scan.skippedLines > 0) footer.push_back(skippedLinesNote(scan.skippedLines));
  pager.finish(footer);
}

}  // namespace ledger
