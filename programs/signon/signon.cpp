/*
 * Holds the sign-on conversation: runSignon asks for a member number, and signOn redraws that
 * member's screen, taking one report, take-back or selection a turn. The record shown at the start
 * of a turn supplies the job and slot given to reportJobDone, which records nothing if the record
 * on file no longer matches them. One set of open files serves all the turns. A read fills the
 * buffer of its file, so a member's name has to be taken before another member is read. The
 * session ends by chaining to START.
 */
#include "programs/signon/signon.h"

#include <algorithm>

#include "datafiles/days.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/schedule_lists.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/data_set_screen.h"
#include "programs/dialogue/screen.h"
#include "programs/signon/current_job.h"
#include "programs/signon/job_done.h"
#include "programs/signon/plan_changes.h"
#include "runtime/program/program.h"
#include "runtime/terminal/number_form.h"

namespace signon {

namespace {

constexpr const char* kHeading = "SIGN-ON: REPORT HAVING DONE A JOB";
constexpr const char* kRecorded = "RECORDED AS DONE ON ";

// The four files open together and stay open from one member to the next. They are closed by a
// call to close(), which runSignon makes before it hands over to START.
struct SignonFiles {
  SignonFiles() {
    df::openRosterCounts(counts);
    df::openMemberFile(members);
    df::openJobRoster(jobs);
    df::openCalendar(calendar);
  }
  void close() {
    counts.close();
    members.close();
    jobs.close();
    calendar.close();
  }
  df::RecordFile counts, members, jobs, calendar;
};

// The fixed widths keep the lines of a list in columns: 4 places for the numbers, right-aligned,
// and 30 for the description. dayName takes a number one above the index that dayIndexOfSlot
// gives, hence the + 1.
std::string jobLine(SignonFiles& files, float jobCount, float job, float position) {
  return "   JOB " + dialogue::rightAligned(rt::canonicalNumberText(job), 4) + "  " +
         dialogue::leftAligned(df::jobDescription(files.jobs, jobCount, job), 30) + "  AT SLOT " +
         dialogue::rightAligned(rt::canonicalNumberText(position), 4) + "  " +
         dialogue::dayName(df::dayIndexOfSlot(position) + 1);
}

// The line that says an entry is not offered: its slot holds another job, or
// names another member, since the entry was made.
std::string leftOutLine(SignonFiles& files, const df::SchedulePair& entry) {
  std::string line = "   (JOB " + rt::canonicalNumberText(entry.job) + " AT SLOT " +
                     rt::canonicalNumberText(entry.position) + " IS LEFT OUT: ";
  // The slot number comes from the member's record and may lie outside the calendar, so it is
  // checked before readSlot uses it. An entry out of range gets the wording for another job.
  const bool onCalendar = df::namesRecord(entry.position, files.calendar.recordCount());
  // Called for an entry that does not stand. If the slot still holds the entry's job, what no
  // longer fits is the member, so the line says the slot is another's.
  if (onCalendar && df::readSlot(files.calendar, entry.position).job == entry.job)
    return line + "THE SLOT IS ANOTHER MEMBER'S NOW.)";
  return line + "THE SLOT HOLDS ANOTHER JOB NOW.)";
}

// The member's screen; gives the record as shown. Only the entries of the
// list that stand on the calendar are offered.
df::MemberRecord showMember(rt::Console& console, SignonFiles& files, float jobCount,
                            float person) {
  // The heading below takes the name from the buffer this read leaves in files.members. The read
  // of the counts in between goes through another file and does not disturb it.
  const df::MemberRecord record = df::readSettledMember(files.members, files.calendar, person);
  const float memberCount = df::readRosterCounts(files.counts).memberCount;
  dialogue::showHeading(console, "SIGN-ON: MEMBER " + rt::canonicalNumberText(person) + ", " +
                                     df::memberNameOfRecordRead(files.members));
  console.printLine();
  console.printLine({"YOUR CURRENT JOB:"});
  if (record.currentJob == 1) {
    console.printLine({"   NONE YET. SELECT ONE, SO THAT THE MANAGER CAN ASSIGN YOU JOBS."});
  } else {
    console.printLine({jobLine(files, jobCount, record.currentJob, record.currentPosition)});
    const df::SchedulePair current{record.currentJob, record.currentPosition};
    // This is a warning and no bar: the job stays the current one, and signOn still asks whether
    // it is done.
    if (!df::entryStands(files.calendar, memberCount, person, current))
      console.printLine({"   (THE CALENDAR NO LONGER GIVES YOU SLOT ",
                         rt::canonicalNumberText(record.currentPosition),
                         " FOR IT: ASK THE MANAGER.)"});
  }
  console.printLine();
  console.printLine({"YOUR SCHEDULE LIST:"});
  bool any = false;
  for (const df::SchedulePair& entry : record.schedule) {
    // Places in the list that hold no job are passed over without a line, unlike entries that hold
    // a job but no longer stand, which are shown as left out.
    if (!holdsJob(entry)) continue;
    if (!df::entryStands(files.calendar, memberCount, person, entry)) {
      console.printLine({leftOutLine(files, entry)});
      continue;
    }
    console.printLine({jobLine(files, jobCount, entry.job, entry.position)});
    // Set for offered entries alone, so a list whose entries are all left out still ends with the
    // line that nothing more is scheduled.
    any = true;
  }
  if (!any) console.printLine({"   NOTHING MORE IS SCHEDULED FOR YOU."});
  console.printLine();
  return record;
}

// Asks for the slot where `job` stands; 0 gives up. The slot must hold that job.
float askPositionOf(rt::Console& console, SignonFiles& files, float job) {
  for (;;) {
    // A position is kept as a 16-bit number below NONE, whatever the file's length.
    const float lastSlot = std::min(files.calendar.recordCount(), df::kOnce);
    const float position = dialogue::askWholeNumber(
        console, "WHAT IS THE NUMBER WHERE THE JOB IS (0 TO QUIT)", 0, lastSlot);
    if (position == 0) return 0;
    // The slot is read again for each answer. For job 12, an answer of 40 where slot 40 holds job
    // 7 prints that slot 40 holds job 7, not job 12, and the question comes back. An answer of a
    // slot holding job 12 is returned.
    const float onFile = df::readSlot(files.calendar, position).job;
    if (onFile == job) return position;
    console.printLine({"NO GOOD - SLOT ", rt::canonicalNumberText(position), " HOLDS JOB ",
                       rt::canonicalNumberText(onFile), ", NOT JOB ", rt::canonicalNumberText(job),
                       "."});
  }
}

// Works from the record the report handed back, without reading the member again, so the screen
// tells what this report left.
void showCurrentJobNow(rt::Console& console, SignonFiles& files, float jobCount,
                       const df::MemberRecord& record) {
  console.printLine({"YOUR CURRENT JOB NOW:"});
  if (record.currentJob == 1) {
    console.printLine({"   NONE: NOTHING MORE IS SCHEDULED FOR YOU. SELECT A NEW CURRENT JOB,"});
    console.printLine({"   SO THAT THE MANAGER CAN ASSIGN YOU JOBS."});
  } else {
    console.printLine({jobLine(files, jobCount, record.currentJob, record.currentPosition)});
  }
}

// What a report of the current job done recorded, or why it did not.
void showReport(rt::Console& console, SignonFiles& files, float jobCount, float person,
                const JobDoneReport& report) {
  // forName is the member's name once a line has been made up. When the record had changed, the
  // report stops before that and has filled in name alone. For a job another member did, name is
  // the doer's, so forName must be tried first.
  dialogue::showHeading(console,
                        "SIGN-ON: MEMBER " + rt::canonicalNumberText(person) + ", " +
                            (report.done.forName.empty() ? report.done.name : report.done.forName));
  console.printLine();
  const df::JobDone& done = report.done;
  switch (report.outcome) {
    case ReportOutcome::RecordChanged:
      console.printLine({"YOUR RECORD HAS CHANGED SINCE IT WAS SHOWN (THE MANAGER OR ANOTHER"});
      console.printLine({"STATION CHANGED IT): NOTHING HAS BEEN RECORDED. HERE IT IS AGAIN."});
      break;
    case ReportOutcome::NotRecorded:
      console.printLine({"THE JOB HAS NOT BEEN RECORDED: THE HISTORY OF JOBS DONE COULD NOT"});
      // The failure is read without a test here and in the next case because reportJobDone sets it
      // whenever it gives either of these outcomes.
      dialogue::printWrapped(console, "TAKE IT (" + std::string(report.failure->what()) + ").");
      console.printLine({"NOTHING HAS CHANGED. TRY AGAIN LATER, OR TELL THE MANAGER."});
      break;
    case ReportOutcome::TotalsCannotTakeIt:
      console.printLine({"THE JOB HAS NOT BEEN RECORDED: IT IS TO BE DONE ONLY ONCE, BUT THE"});
      console.printLine({"DAY TOTALS CANNOT TAKE IT OFF THE CALENDAR"});
      dialogue::printWrapped(console, "(" + std::string(report.failure->what()) + ").");
      console.printLine({"NOTHING HAS CHANGED. TRY AGAIN LATER, OR TELL THE MANAGER."});
      break;
    case ReportOutcome::Recorded: {
      // The moment is ISO text: the first 10 characters are the date, the one at index 10 is the
      // separator and is dropped, and the time starts at index 11.
      const std::string when = done.doneAt.substr(0, 10) + " AT " + done.doneAt.substr(11);
      const bool skipped = done.kind == df::LineKind::Skipped;
      console.printLine(
          {skipped ? "SKIPPED THIS WEEK, NO CREDIT TO ANYONE, ON " : kRecorded, when, ":"});
      console.printLine({jobLine(files, jobCount, done.job, done.slot)});
      if (!skipped) console.printLine({"   VALUE ", rt::canonicalNumberText(done.value), "."});
      // Differs only for a job another member did; a skip keeps the member's own number in the
      // line.
      if (done.member != person)
        dialogue::printWrapped(console, "DONE BY MEMBER " + rt::canonicalNumberText(done.member) +
                                            ", " + dialogue::withoutTrailingBlanks(done.name) +
                                            ", WHOSE CREDIT IT IS.");
      const std::string day = dialogue::dayName(df::dayIndexOfSlot(done.slot) + 1);
      // The two flags exclude each other: the first is set when the calendar step returns, the
      // second when it throws. Both stay false for a job that is not once-only, and then nothing
      // is said of the calendar.
      if (report.offTheCalendar) {
        console.printLine({"IT WAS TO BE DONE ONLY ONCE: SLOT ", rt::canonicalNumberText(done.slot),
                           " IS NOW BLANK AND THE DAY TOTAL FOR"});
        console.printLine({day, " IS NOW ", rt::canonicalNumberText(report.dayTotal), "."});
      } else if (report.staysOnTheCalendar) {
        console.printLine({"IT WAS TO BE DONE ONLY ONCE, BUT THE DAY TOTALS COULD NOT BE SAVED"});
        dialogue::printWrapped(console, "(" + std::string(report.failure->what()) + "): SLOT " +
                                            rt::canonicalNumberText(done.slot) +
                                            " STAYS ON THE CALENDAR.");
      }
      console.printLine();
      showCurrentJobNow(console, files, jobCount, report.now);
      break;
    }
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// One member's turn: the member's screen, a report of the current job done
// and a new current job, as often as asked.
void signOn(rt::Console& console, SignonFiles& files, float person) {
  for (;;) {
    // Read again each turn, because the count limits the job numbers accepted below and the
    // records that descriptions and values are looked up in.
    const float jobCount = df::readRosterCounts(files.counts).jobCount;
    const df::MemberRecord shown = showMember(console, files, jobCount, person);
    if (shown.currentJob != 1) {
      console.printLine({kHowDoneHint});
      const std::string reply = console.askText("HAVE YOU DONE YOUR CURRENT JOB (Y/N)");
      std::optional<ReportAs> as;
      // A plain Y gives a ReportAs with nothing set, which credits the member. A reply that is
      // none of the letters tested leaves `as` empty, and control goes on to the selection
      // question.
      if (reply == "Y" || reply == "y") {
        as = ReportAs{};
      } else if (reply == "B" || reply == "b" || reply == "S" || reply == "s") {
        const float memberCount = df::readRosterCounts(files.counts).memberCount;
        as = askHowDone(console, files.members, memberCount, reply);
        // The member quit or the skip was refused, so nothing is reported and the turn starts
        // over.
        if (!as) continue;
      }
      if (as) {
        const JobDoneFiles jobDoneFiles{files.members, files.jobs, files.calendar, jobCount};
        // The job and slot passed are those of the record on the screen, not of a fresh read. That
        // is what lets reportJobDone notice a change made while the member was answering.
        const JobDoneReport report =
            reportJobDone(jobDoneFiles, person, shown.currentJob, shown.currentPosition, *as);
        showReport(console, files, jobCount, person, report);
        // Whatever the outcome, the record is read and shown again. After a recorded job the next
        // one in the schedule is then the current job and can be reported in turn.
        continue;
      }
    }
    const std::string hint = takeBackHint(files.members, person);
    if (!hint.empty()) console.printLine({hint});
    const std::string select = console.askText("DO YOU WISH TO SELECT YOUR CURRENT JOB (Y/N)");
    // T counts only if the hint was printed. Without it, T is like any other reply but Y and ends
    // the member's turn.
    if (!hint.empty() && (select == "T" || select == "t")) {
      takeBackOnScreen(console, files.members, files.calendar, person);
      continue;
    }
    // The one return from the loop; quitting a question further down leads back to the member's
    // screen.
    if (select != "Y" && select != "y") return;
    console.printLine();
    console.printLine({"JOB 1 MEANS NO CURRENT JOB. THE PUBLIC RECORD (CHOICE 2) SHOWS THE JOBS"});
    console.printLine({"AND THE NUMBERS WHERE THEY ARE."});
    console.printLine();
    const float job = dialogue::askWholeNumber(
        console, "WHAT IS THE JOB'S IDENTIFICATION NUMBER (0 TO QUIT)", 0, jobCount);
    if (job == 0) continue;
    // Job 1 has no slot, so it gets position 0 without a question. The next test must therefore
    // look at the job too: job 1 with 0 goes on to be selected, while job 12 with 0 means the
    // member quit.
    const float position = job == 1 ? 0 : askPositionOf(console, files, job);
    if (job != 1 && position == 0) continue;
    selectCurrentJob(files.members, files.calendar, person, job, position);
  }
}

}  // namespace

// The files are opened only once the data set is found ready; otherwise the explanation is shown
// and control goes straight to START.
void runSignon(rt::Console& console) {
  if (dialogue::dataSetReadyOrExplain(console, kHeading)) {
    SignonFiles files;
    for (;;) {
      dialogue::showHeading(console, kHeading);
      // Read before each question, so that the highest number accepted follows the roster as it
      // stands.
      const float memberCount = df::readRosterCounts(files.counts).memberCount;
      console.printLine();
      if (memberCount < 1) {
        console.printLine({"NOBODY IS ON THE ROSTER YET: CHOOSE 3 AT THE MAIN MENU TO PUT"});
        console.printLine({"SOMEBODY ON IT."});
        console.printLine();
        console.acknowledge(dialogue::kPressReturn);
        break;
      }
      const float person = dialogue::askWholeNumber(
          console, "WHAT IS YOUR IDENTIFICATION NUMBER (0 TO QUIT)", 0, memberCount);
      if (person == 0) break;
      signOn(console, files, person);
    }
    // chainTo does not return, so the closing has to come before it.
    files.close();
  }
  rt::chainTo(console.env(), "START");
}

}  // namespace signon
