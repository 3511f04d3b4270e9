#pragma once
// A member reports the current job done. In one update of the member record
// under its exclusive lock (RecordFile::updateRecord), so that no other
// station reads or writes the record in between:
//   - the record is read again; if its current job is no longer the one the
//     member was shown, nothing changes;
//   - the job's line is appended to HISTORY.CSV; should that fail (a full
//     disk), the record is written back as it was, so nothing is half done;
//   - the schedule moves on (withScheduleMovedOn) and the record is written,
//     every byte SIGNON does not own as it was.
// Then a job done only once, whose slot still holds it with the once-only
// mark, comes off the calendar: the slot becomes the blank slot and the day's
// total in DATA3 loses the slot's value (only that day is saved).
//
// PLANNER updates a schedule with a read and a later rewrite, each under its
// own lock. Each of them waits while this step holds the record, so PLANNER
// never reads a half-done report and a rewrite of PLANNER's that lands before
// the step is kept. A report that falls between PLANNER's read and rewrite of
// the same member is overwritten by that rewrite; only PLANNER can close that.

#include <optional>

#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"
#include "runtime/errors/runtime_error.h"

namespace signon {

// The first entry of the schedule list becomes the current job and position,
// the others move up one and the last becomes an entry holding no job. With no
// entry left the current job is job 1 at position 0: none.
df::MemberRecord withScheduleMovedOn(df::MemberRecord record);

struct JobDoneFiles {
  df::RecordFile& members;
  df::RecordFile& jobs;
  df::RecordFile& calendar;
  float jobCount;
};

enum class ReportOutcome {
  Recorded,
  RecordChanged,  // the current job was not the one shown: nothing changed
  NotRecorded,    // the history could not take the line: nothing changed
};

struct JobDoneReport {
  ReportOutcome outcome = ReportOutcome::RecordChanged;
  df::JobDone done;                         // the line recorded, or meant to be (the name always)
  df::MemberRecord now;                     // the member record as the report leaves it
  std::optional<rt::RuntimeError> failure;  // why the line was not recorded
  bool offTheCalendar = false;              // a once-only job's slot was made blank
  bool totalsDamaged = false;               // ... but DATA3 could not be read, so it stays
  float dayTotal = 0;                       // the day's total after the slot came off
};

// `shownJob` at `shownPosition`: the current job the member confirmed done.
JobDoneReport reportJobDone(const JobDoneFiles& files, float person, float shownJob,
                            float shownPosition);

}  // namespace signon
