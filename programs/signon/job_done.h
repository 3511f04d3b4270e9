#pragma once
// A member reports the current job done, counted exactly once whatever stops
// it (datafiles/job_report.h). The member record is held under its exclusive
// lock from the read to the last write (RecordFile::holdRecord), so no other
// station reads or writes it in between, PLANNER included:
//   - a report cut short earlier is settled first;
//   - if the current job is no longer the one the member was shown (its job
//     or its slot), nothing changes;
//   - for a job done only once whose slot still holds it, DATA3 is checked
//     for everything the report will write (once_only_job.h): a DATA3 that
//     cannot take it stops the report before anything is written;
//   - the line to come is written down (REPORTS.DAT), and the job's line is
//     appended to HISTORY.CSV and flushed to disk; should that fail (a full
//     disk), the record stays as it was, so nothing is half done;
//   - the once-only job comes off the calendar: the slot becomes the blank
//     slot and the day's total in DATA3 loses the slot's value;
//   - the schedule moves on and the record is written, every byte SIGNON
//     does not own as it was; then what was written down becomes the note of
//     the member's last report (a skip clears it).

#include <optional>
#include <string>

#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"
#include "runtime/errors/runtime_error.h"

namespace signon {

using df::withScheduleMovedOn;

struct JobDoneFiles {
  df::RecordFile& members;
  df::RecordFile& jobs;
  df::RecordFile& calendar;
  float jobCount;
};

enum class ReportOutcome {
  Recorded,
  RecordChanged,       // the current job was not the one shown: nothing changed
  NotRecorded,         // the history could not take the line: nothing changed
  TotalsCannotTakeIt,  // a once-only job whose DATA3 cannot be saved: nothing changed
};

struct JobDoneReport {
  ReportOutcome outcome = ReportOutcome::RecordChanged;
  df::JobDone done;                         // the line recorded, or meant to be (the name always)
  df::MemberRecord now;                     // the member record as the report leaves it
  std::optional<rt::RuntimeError> failure;  // why the job was not recorded, or stays on
                                            // the calendar though recorded
  bool offTheCalendar = false;              // a once-only job's slot was made blank
  bool staysOnTheCalendar = false;          // ... but DATA3 failed after the line was in
  float dayTotal = 0;                       // the day's total after the slot came off
};

// How the current job is reported: done by the member, done by another
// member `by` (named `byName`), who gets the credit, or skipped for the week
// with no credit to anyone. The schedule moves on and a once-only job comes
// off the calendar alike.
struct ReportAs {
  std::optional<float> by;
  std::string byName;
  bool skipped = false;
};

// The current job the member confirmed done: `shownJob` at `shownPosition`.
JobDoneReport reportJobDone(const JobDoneFiles& files, float person, float shownJob,
                            float shownPosition, const ReportAs& as = {});

}  // namespace signon
