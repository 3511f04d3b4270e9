/*
 * Puts the change-of-plan questions to a member and turns the replies into a ReportAs or a
 * take-back. askHowDone records nothing itself: its answer goes back to the caller, who passes it
 * to reportJobDone. takeBackHint reads the files to decide whether T is worth offering, and
 * takeBackOnScreen then does the work and words the result, going by the outcome it gets and not
 * by the earlier hint.
 */
#include "programs/signon/plan_changes.h"

#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/report_take_back.h"
#include "datafiles/roster_writing.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "programs/dialogue/take_back_words.h"
#include "runtime/terminal/number_form.h"

namespace signon {

std::optional<ReportAs> askHowDone(rt::Console& console, df::RecordFile& members, float memberCount,
                                   const std::string& reply) {
  ReportAs as;
  // A reply other than B or b goes on to the skip question, so the caller has to filter replies
  // first.
  if (reply == "B" || reply == "b") {
    const float by = dialogue::askWholeNumber(
        console, "WHO DID IT, BY IDENTIFICATION NUMBER (0 TO QUIT)", 0, memberCount);
    if (by == 0) return std::nullopt;
    as.by = by;
    // The name is taken from the buffer this read fills, so the read must come first.
    df::readMember(members, by);
    as.byName = df::memberNameOfRecordRead(members);
    return as;
  }
  const dialogue::SecurityAnswer answer =
      dialogue::askSecurityNumber(console, "A SKIP IS THE MANAGER'S: WHAT IS THE SECURITY NUMBER");
  if (answer == dialogue::SecurityAnswer::Right) {
    as.skipped = true;
    return as;
  }
  console.printLine();
  console.printLine({answer == dialogue::SecurityAnswer::Wrong
                         ? "NO GOOD - THAT IS NOT THE SECURITY NUMBER. NOTHING IS SKIPPED."
                         : "NO GOOD - PLANNER.CFG HOLDS NO VALID SECURITY SETTING."});
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
  return std::nullopt;
}

std::string takeBackHint(df::RecordFile& members, float person) {
  const std::optional<df::PendingReport> last = df::lastReportOf(person);
  if (!last) return {};
  df::readMember(members, person);
  // The note keeps a check of the schedule as the report left it. If the record read now gives a
  // different check, the schedule has moved since and T is not offered.
  if (df::scheduleCheckOf(members) != last->scheduleCheck) return {};
  const std::optional<df::JobDone> report = df::historyLineOf(last->lineAt, last->lineCheck);
  if (!report) return {};
  return "(T: TAKE BACK YOUR LAST REPORT, JOB " + rt::canonicalNumberText(report->job) +
         " AT SLOT " + rt::canonicalNumberText(report->slot) + ")";
}

void takeBackOnScreen(rt::Console& console, df::RecordFile& members, df::RecordFile& calendar,
                      float person) {
  const df::TakeBackResult result = df::takeBackLastReport({members, calendar}, person);
  console.printLine();
  if (result.outcome == df::TakeBackOutcome::TakenBack) {
    for (const std::string& line : dialogue::takenBackLines(result))
      dialogue::printWrapped(console, line);
  } else {
    dialogue::printWrapped(console,
                           "NO GOOD - " + dialogue::whyNotTakenBack(
                                              result, "MEMBER " + rt::canonicalNumberText(person)));
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

}  // namespace signon
