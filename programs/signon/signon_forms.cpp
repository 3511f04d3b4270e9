/*
 * Carries out one sign-on action per call for scripts, taking member numbers from the operands and
 * giving back an exit status. Reports and skips share reportAs, which reads the member's current
 * job, passes it straight to reportJobDone and words the outcome; a take-back goes to
 * takeBackLastReport instead. A refusal leaves through refused, which supplies status 1.
 */
#include "programs/signon/signon_forms.h"

#include <optional>
#include <string>

#include "datafiles/days.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/report_take_back.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/screen.h"
#include "programs/dialogue/security_question.h"
#include "programs/dialogue/shown_text.h"
#include "programs/dialogue/take_back_words.h"
#include "programs/signon/job_done.h"
#include "runtime/terminal/number_form.h"

namespace signon {

namespace {

// The forms return from many places, so the destructor does the closing. Copying is ruled out
// because two copies would both close the files. The counts are read once, as the object lives for
// a single action.
struct FormFiles {
  FormFiles() {
    df::openRosterCounts(counts);
    df::openMemberFile(members);
    df::openJobRoster(jobs);
    df::openCalendar(calendar);
    const df::RosterCounts read = df::readRosterCounts(counts);
    memberCount = read.memberCount;
    jobCount = read.jobCount;
  }
  ~FormFiles() {
    counts.close();
    members.close();
    jobs.close();
    calendar.close();
  }
  FormFiles(const FormFiles&) = delete;
  FormFiles& operator=(const FormFiles&) = delete;
  df::RecordFile counts, members, jobs, calendar;
  float memberCount = 0, jobCount = 0;
};

// Gives the status back so that a caller can refuse and return in one statement.
int refused(rt::Console& console, const std::string& why) {
  dialogue::printWrappedError(console, "NO GOOD - " + why);
  return 1;
}

// The member a reply names: a whole number of a member on the roster.
std::optional<float> memberNamed(const std::string& text, float memberCount) {
  const std::optional<float> number = rt::parseNumberText(text);
  // The cast drops a fraction, so 12.5 is compared with 12 and turned away, while 12 equals itself
  // and goes on to the roster check.
  if (!number || *number != static_cast<float>(static_cast<long>(*number)) ||
      !df::namesRecord(*number, memberCount))
    return std::nullopt;
  return number;
}

// Reads the member into the buffer of `members`, replacing whatever record was there.
std::string memberWords(df::RecordFile& members, float person) {
  df::readMember(members, person);
  return "MEMBER " + rt::canonicalNumberText(person) + ", " +
         dialogue::withoutTrailingBlanks(df::memberNameOfRecordRead(members));
}

int reportAs(rt::Console& console, const rt::Operands& operands, ReportAs as) {
  FormFiles files;
  const std::optional<float> person = memberNamed(operands.at(0), files.memberCount);
  if (!person)
    return refused(console, "THERE IS NO MEMBER " + dialogue::shownText(operands.at(0)) + ".");
  // A second operand, when given, is the member who did the job and gets the credit.
  if (operands.size() > 1) {
    as.by = memberNamed(operands.at(1), files.memberCount);
    if (!as.by)
      return refused(console, "THERE IS NO MEMBER " + dialogue::shownText(operands.at(1)) + ".");
    df::readMember(files.members, *as.by);
    as.byName = df::memberNameOfRecordRead(files.members);
    // With `by` empty the line is credited to the member and the message names no doer. byName may
    // stay filled, as the report reads it only when `by` is set.
    if (*as.by == *person) as.by.reset();  // the member's own report
  }
  // `shown` is a copy, so the later reads into the same buffer leave it alone. Its job and slot
  // are what the report is checked against; RecordChanged then means the record moved between this
  // read and the locked one.
  const df::MemberRecord shown = df::readSettledMember(files.members, files.calendar, *person);
  const std::string whose = memberWords(files.members, *person);
  if (shown.currentJob == 1) return refused(console, whose + " HAS NO CURRENT JOB.");
  const JobDoneReport report =
      reportJobDone({files.members, files.jobs, files.calendar, files.jobCount}, *person,
                    shown.currentJob, shown.currentPosition, as);
  // The job and slot are filled in only once the record has been found unchanged, so the
  // RecordChanged case below words its message without them.
  const std::string job = "JOB " + rt::canonicalNumberText(report.done.job) + " AT SLOT " +
                          rt::canonicalNumberText(report.done.slot) + " OF " + whose;
  switch (report.outcome) {
    case ReportOutcome::RecordChanged:
      return refused(console, whose + " CHANGED MEANWHILE. NOTHING HAS BEEN RECORDED.");
    case ReportOutcome::NotRecorded:
    case ReportOutcome::TotalsCannotTakeIt:
      return refused(
          console, job + " IS NOT RECORDED (" + report.failure->what() + "). NOTHING HAS CHANGED.");
    case ReportOutcome::Recorded:
      break;
  }
  // Built up in pieces: job 12 at slot 40 done by member 5 with value 2 ends in "IS RECORDED AS
  // DONE BY MEMBER 5, VALUE 2.", while a skip ends after its first piece, without doer or value.
  std::string done = job + (as.skipped ? " IS SKIPPED THIS WEEK." : " IS RECORDED AS DONE");
  if (!as.skipped && as.by) done += " BY MEMBER " + rt::canonicalNumberText(*as.by);
  if (!as.skipped) done += ", VALUE " + rt::canonicalNumberText(report.done.value) + ".";
  dialogue::printWrapped(console, done);
  if (report.offTheCalendar)
    dialogue::printWrapped(console, "IT WAS TO BE DONE ONLY ONCE: SLOT " +
                                        rt::canonicalNumberText(report.done.slot) +
                                        " IS NOW BLANK, THE DAY TOTAL " +
                                        rt::canonicalNumberText(report.dayTotal) + ".");
  // The status is still 0, because the job's line is in the history and the schedule has moved on;
  // only the calendar kept the slot.
  if (report.staysOnTheCalendar)
    dialogue::printWrapped(console, "THE ONCE-ONLY JOB STAYS ON THE CALENDAR: " +
                                        std::string(report.failure->what()) + ".");
  return 0;
}

}  // namespace

int reportForm(rt::Console& console, const rt::Operands& operands) {
  return reportAs(console, operands, {});
}

int reportByForm(rt::Console& console, const rt::Operands& operands) {
  return reportAs(console, operands, {});  // the second operand is the doer
}

int skipForm(rt::Console& console, const rt::Operands& operands) {
  // Asked before the files are opened or the operand is looked at, so a wrong number ends the form
  // with no member read.
  switch (dialogue::askSecurityNumber(console, "WHAT IS THE SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      break;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine();
      return refused(console, "THAT IS NOT THE SECURITY NUMBER. NOTHING HAS BEEN SKIPPED.");
    case dialogue::SecurityAnswer::NoSetting:
    case dialogue::SecurityAnswer::SettingRefused:
      return refused(console,
                     "PLANNER.CFG HOLDS NO VALID SECURITY SETTING, SO NOBODY MAY SKIP A JOB.");
  }
  console.printLine();
  ReportAs as;
  as.skipped = true;
  return reportAs(console, operands, as);
}

int takeBackForm(rt::Console& console, const rt::Operands& operands) {
  FormFiles files;
  const std::optional<float> person = memberNamed(operands.at(0), files.memberCount);
  if (!person)
    return refused(console, "THERE IS NO MEMBER " + dialogue::shownText(operands.at(0)) + ".");
  const df::TakeBackResult result =
      df::takeBackLastReport({files.members, files.calendar}, *person);
  // Read after the attempt, since the wording of a refusal needs the member's number and name.
  const std::string whose = memberWords(files.members, *person);
  if (result.outcome != df::TakeBackOutcome::TakenBack)
    return refused(console, dialogue::whyNotTakenBack(result, whose));
  for (const std::string& line : dialogue::takenBackLines(result))
    dialogue::printWrapped(console, line);
  return 0;
}

}  // namespace signon
