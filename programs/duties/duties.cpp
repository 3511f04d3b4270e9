/*
 * Lists the job roster, adds a job to it and corrects one, and offers the share-out and the tidy
 * of the schedule lists from the same menu. runDuties hands the menu its texts and the functions
 * behind them. The job count lives in one record file and the jobs in another: the count bounds
 * the listing and the numbers that may be changed, and a new job goes through addToRoster, which
 * works with both. Job 1 is the blank job, so it is listed but cannot be changed.
 */
#include "programs/duties/duties.h"

#include <optional>

#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/roster_menu.h"
#include "programs/dialogue/screen.h"
#include "programs/duties/share_out.h"
#include "programs/duties/tidy_lists.h"
#include "runtime/terminal/number_form.h"

namespace duties {

namespace {

constexpr const char* kHeading = "THE JOBS";
// The columns before the description take 5 + 9 + 2 = 16, so a line with a full description is 76
// columns wide and fits the screen's 80.
constexpr size_t kDescriptionColumn = 60;

// `value`: its column of 9, a blank at least before the figure (number_column.h).
std::string jobLine(std::string_view number, std::string_view value, std::string_view text) {
  return dialogue::rightAligned(number, 5) + dialogue::rightAligned(value, 9) + "  " +
         std::string(text);
}

// Reads the count once, then one record for each job number from 1 up, and feeds the lines to a
// Pager that repeats the column titles on each screen.
void listJobs(rt::Console& console) {
  df::RecordFile counts, jobs;
  df::openRosterCounts(counts);
  df::openJobRoster(jobs);
  const df::RosterCounts rosterCounts = df::readRosterCounts(counts);

  dialogue::Pager pager(console, {"", kHeading, "", jobLine("JOB", "VALUE", "DESCRIPTION")});
  for (float number = 1; number <= rosterCounts.jobCount; ++number) {
    const df::JobRecord job = df::readJob(jobs, number);
    const std::vector<std::string> lines =
        dialogue::wrapText(dialogue::withoutTrailingBlanks(job.description), kDescriptionColumn);
    // The figures stand on the first line of the description only. front() needs wrapText to give
    // at least one line, for a blank description too.
    pager.line(jobLine(rt::canonicalNumberText(number), dialogue::printFormColumn(job.value, 9),
                       lines.front()));
    // Further lines leave the number and value columns blank, so the text stays under DESCRIPTION.
    // The result of line() can be ignored here: once the user has left, the pager shows nothing
    // more, and the test below ends the loop.
    for (size_t i = 1; i < lines.size(); ++i) pager.line(jobLine("", "", lines[i]));
    if (pager.left()) break;
  }
  counts.close();
  jobs.close();
  pager.finish({"", "JOB 1 IS WHAT EVERY BLANK SLOT OF THE CALENDAR HOLDS."});
}

// Both questions come before the files are opened, so RETURN alone quits with nothing touched, and
// no file stays open while the user types.
void addJob(rt::Console& console) {
  dialogue::showHeading(console, "PUT A NEW JOB ON THE ROSTER");
  console.printLine();
  const std::string description = dialogue::askFieldText(
      console, "WHAT IS THE NEW JOB'S DESCRIPTION (RETURN ALONE TO QUIT)", df::kDescriptionWidth);
  if (description.empty()) return;
  const float value =
      dialogue::askNumberInRange(console, "WHAT IS THE JOB'S VALUE", 0, df::kHighestJobValue);

  df::RecordFile counts, jobs;
  df::openRosterCounts(counts);
  df::openJobRoster(jobs);
  // addToRoster hands the new job's number to the function given here, which writes the record
  // under it. It returns that number, or 0 when the roster has no room.
  const float number = df::addToRoster(counts, df::counts::kJobCount, [&](float jobNumber) {
    df::writeNewJob(jobs, jobNumber, description, value);
  });
  const bool full = number == 0;
  counts.close();
  jobs.close();

  console.printLine();
  if (full) {
    console.printLine({"NO GOOD - THE ROSTER IS FULL."});
  } else {
    console.printLine(
        {"THE NEW JOB'S IDENTIFICATION NUMBER IS ", rt::canonicalNumberText(number), "."});
  }
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

// Gives back 0 to quit or a job number from 2 to jobCount. With 5 jobs, 0 and 2 to 5 pass, 1 is
// refused with its own reason, and 6 is already refused by askWholeNumber.
float askJobToChange(rt::Console& console, float jobCount) {
  for (;;) {
    const float number = dialogue::askWholeNumber(
        console, "WHICH JOB DO YOU WISH TO CHANGE (0 TO QUIT)", 0, jobCount);
    if (number != 1) return number;
    console.printLine({"NO GOOD - JOB 1 IS THE BLANK JOB AND STAYS AS IT IS."});
  }
}

// Shows the job, collects both answers, and only then writes, in a single update of the record.
void changeJob(rt::Console& console) {
  dialogue::showHeading(console, "CHANGE A JOB");
  console.printLine();
  df::RecordFile counts, jobs;
  df::openRosterCounts(counts);
  df::openJobRoster(jobs);
  const float jobCount = df::readRosterCounts(counts).jobCount;
  counts.close();
  // With job 1 alone on the roster, each number the question below accepts would be refused or
  // quit.
  if (jobCount < 2) {
    console.printLine(
        {"THERE IS NO JOB TO CHANGE YET: JOB 1 IS THE BLANK JOB AND STAYS AS IT IS."});
  } else {
    const float number = askJobToChange(console, jobCount);
    if (number == 0) return;
    const df::JobRecord job = df::readJob(jobs, number);
    dialogue::printWrapped(console, "JOB " + rt::canonicalNumberText(number) + ": " +
                                        dialogue::withoutTrailingBlanks(job.description));
    console.printLine({"ITS VALUE: ", rt::canonicalNumberText(job.value)});
    console.printLine();
    const std::string description = dialogue::askFieldText(
        console, "WHAT IS THE NEW DESCRIPTION (RETURN ALONE TO KEEP IT)", df::kDescriptionWidth);
    console.printLine();
    console.printLine({"A NEW VALUE APPLIES TO THE JOBS PLACED FROM NOW ON: THE SLOTS ALREADY ON"});
    console.printLine({"THE CALENDAR KEEP THE VALUE THEY WERE PLACED WITH, AS THE DAY TOTALS DO."});
    // Optional, because 0 is a value the user may give: an empty one means that the value is to
    // stay.
    std::optional<float> value;
    if (dialogue::askYesNo(console, "DO YOU WISH TO CHANGE ITS VALUE (Y/N)"))
      value = dialogue::askNumberInRange(console, "WHAT IS THE NEW VALUE", 0, df::kHighestJobValue);
    console.printLine();
    if (description.empty() && !value) {
      console.printLine({"NOTHING HAS BEEN CHANGED."});
    } else {
      // Compared with the record as it is under the lock, not as it was shown.
      bool changed = false;
      jobs.updateRecord(number, [&] {
        // The fields are compared as stored, before and after the setters. A reply that ends up as
        // the same stored text or the same number bytes therefore counts as no change.
        const std::string descriptionBefore = jobs.getText(df::job::kDescription);
        const df::MbfBytes valueBefore = jobs.getMbf(df::job::kValue);
        if (!description.empty()) jobs.setText(df::job::kDescription, description);
        if (value) jobs.setReal(df::job::kValue, *value);
        changed = jobs.getText(df::job::kDescription) != descriptionBefore ||
                  jobs.getMbf(df::job::kValue) != valueBefore;
      });
      const std::string jobName = "JOB " + rt::canonicalNumberText(number);
      if (changed) {
        console.printLine({jobName, " IS CHANGED."});
      } else {
        // At least one of the two was given, or the branch above would have been taken, so an
        // empty description means that the value alone was.
        const char* what = description.empty() ? "VALUE"
                           : value             ? "DESCRIPTION AND VALUE"
                                               : "DESCRIPTION";
        console.printLine({"NOTHING HAS BEEN CHANGED: ", jobName, " HAS THAT ", what, " ALREADY."});
      }
    }
  }
  jobs.close();
  console.printLine();
  console.acknowledge(dialogue::kPressReturn);
}

}  // namespace

// Each menu text goes with the function for its choice, so the two must be kept in the same order.
// This function is declared [[noreturn]], so runRosterMenu must not come back.
void runDuties(rt::Console& console) {
  dialogue::runRosterMenu(
      console, {kHeading, "   1 - SEE ALL THE JOBS", "   2 - PUT A NEW JOB ON THE ROSTER",
                "   4 - CHANGE A JOB'S DESCRIPTION OR VALUE", listJobs, addJob, changeJob,
                "   5 - SHARE OUT THE JOBS THAT NOBODY HAS", shareOutJobs,
                "   6 - TIDY EVERY MEMBER'S SCHEDULE LIST", tidyListsChoice});
}

}  // namespace duties
