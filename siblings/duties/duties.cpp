/*
 * Runs a two-choice menu over the job roster. Listing reads the job count once and then each job
 * record by number, sending the lines through a pager. Adding asks its questions first, then lets
 * addToRoster choose the number and call back to write the record. Each choice opens the files it
 * needs and closes them again, so no file stays open between choices.
 */
#include "siblings/duties/duties.h"

#include "datafiles/roster_records.h"
#include "runtime/number_form.h"
#include "siblings/common/roster_adding.h"
#include "siblings/common/roster_menu.h"
#include "siblings/common/roster_writing.h"
#include "siblings/common/screen.h"

namespace siblings {

namespace {

constexpr const char* kHeading = "THE JOBS";
constexpr size_t kDescriptionColumn = 60;

// The description starts after 16 characters (5 + 2 + 7 + 2); with kDescriptionColumn a line is at
// most 76 long. Empty number and value keep that indent for the further lines of a wrapped
// description.
std::string jobLine(std::string_view number, std::string_view value, std::string_view text) {
  return rightAligned(number, 5) + "  " + rightAligned(value, 7) + "  " + std::string(text);
}

void listJobs(rt::Console& console) {
  df::RecordFile counts, jobs;
  df::openRosterCounts(counts);
  df::openJobRoster(jobs);
  // Read once for the whole listing: a job that another station adds meanwhile appears the next
  // time.
  const df::RosterCounts rosterCounts = df::readRosterCounts(counts);

  Pager pager(console, {"", kHeading, "", jobLine("JOB", "VALUE", "DESCRIPTION")});
  for (float number = 1; number <= rosterCounts.jobCount; ++number) {
    const df::JobRecord job = df::readJob(jobs, number);
    const std::vector<std::string> lines =
        wrapText(withoutTrailingBlanks(job.description), kDescriptionColumn);
    // lines.front() needs wrapText to give at least one line, even for a description of blanks.
    pager.line(jobLine(rt::canonicalNumberText(number), rt::canonicalNumberText(job.value),
                       lines.front()));
    for (size_t i = 1; i < lines.size(); ++i) pager.line(jobLine("", "", lines[i]));
  }
  counts.close();
  jobs.close();
  pager.finish({"", "JOB 1 IS WHAT EVERY BLANK SLOT OF THE CALENDAR HOLDS."});
}

void addJob(rt::Console& console) {
  showHeading(console, "PUT A NEW JOB ON THE ROSTER");
  console.printLine();
  const std::string description = askFieldText(
      console, "WHAT IS THE NEW JOB'S DESCRIPTION (RETURN ALONE TO QUIT)", df::kDescriptionWidth);
  // Quitting here comes before any file is opened, so nothing needs undoing.
  if (description.empty()) return;
  const float value = askNumberInRange(console, "WHAT IS THE JOB'S VALUE", 0, kHighestJobValue);

  df::RecordFile jobs;
  df::openJobRoster(jobs);
  // Both answers are in hand by now, so the counts are not held while somebody is still typing.
  // The number is known only inside the callback, which is why the record is written there.
  const std::optional<float> job =
      addToRoster(&df::RosterCounts::jobCount, jobs, [&](df::RecordFile& file, float number) {
        df::writeNewJob(file, number, description, value);
      });
  jobs.close();

  console.printLine();
  if (!job) {
    console.printLine({"NO GOOD - THE ROSTER IS FULL."});
  } else {
    console.printLine(
        {"THE NEW JOB'S IDENTIFICATION NUMBER IS ", rt::canonicalNumberText(*job), "."});
  }
  console.printLine();
  console.acknowledge(kPressReturn);
}

}  // namespace

void runDuties(rt::Console& console) {
  runRosterMenu(console, {kHeading, "   1 - SEE ALL THE JOBS", "   2 - PUT A NEW JOB ON THE ROSTER",
                          listJobs, addJob});
}

}  // namespace siblings
