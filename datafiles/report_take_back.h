#pragma once
// A report taken back: a line TAKEN BACK in the history (the history is
// never rewritten), so that the report counts nowhere (job_credit.h).
//
// The member may take back their own last report while the schedule is
// still as that report left it: the job becomes the current job again with
// the schedule as it was before. The manager may take back any report of the
// last four weeks; where it is its member's last report and the schedule is
// unchanged, it is taken back as the member would; otherwise only its credit
// goes, and the schedule stays. Either way a once-only job that came off the
// calendar goes back on its slot with its day's total raised, where the slot
// is blank and still in its day's list; otherwise the result says why not.
//
// Each is one step under the hold of the record of the member whose job it
// was, its note in REPORTS.DAT written first (job_report.h): a take-back cut
// short is finished or discounted by the next program that holds that record.

#include <optional>
#include <string>

#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/once_only_job.h"
#include "datafiles/record_file.h"
#include "runtime/errors/runtime_error.h"

namespace df {

// Reports older than this are the past: they are not taken back.
inline constexpr int kTakeBackDays = 28;

struct TakeBackFiles {
  RecordFile& members;
  RecordFile& calendar;
};

enum class TakeBackOutcome {
  TakenBack,
  NoSuchReport,        // no last report, or none of that member at that moment
  AlreadyTakenBack,    // that report was taken back before
  ScheduleChanged,     // the member's schedule changed since the last report
  NotRecorded,         // the history could not take the line: nothing changed
  TotalsCannotTakeIt,  // a once-only job's DATA3 cannot be saved: nothing changed
};

struct TakeBackResult {
  TakeBackOutcome outcome = TakeBackOutcome::NoSuchReport;
  JobDone report;                           // the report taken back
  JobDone line;                             // the take-back's own line
  bool scheduleMovedBack = false;           // the job is the current job again
  bool onceOnly = false;                    // the report was of a once-only job
  BackOnItsSlot back;                       // where that job is now
  std::optional<rt::RuntimeError> failure;  // why not, or why the job stays off
  MemberRecord now;                         // the owner's record as the step leaves it
};

// The last report of `person`, taken back by the member.
TakeBackResult takeBackLastReport(const TakeBackFiles& files, float person);

// The report of `member` (as the history's MEMBER names it) made at `when`
// (its DONE AT), taken back by the manager; `memberCount` as COUNTER5 says.
TakeBackResult takeBackReport(const TakeBackFiles& files, float memberCount, float member,
                              const std::string& when);

}  // namespace df
