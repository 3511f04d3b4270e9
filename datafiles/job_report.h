#pragma once
// A job report changes two files: its line goes into HISTORY.CSV, then the
// member record moves on. So that a report counts exactly once whatever stops
// it, the report first writes down, in the member's record of REPORTS.DAT,
// where the line will start in the history, a check of the line's bytes and
// a check of the member's schedule as it stands before the report. Only a
// report cut short (a kill, a closed terminal, a failed write) leaves that
// record as a step under way: the member record is held under its exclusive
// lock from its read to the last write, and before the hold ends the record
// becomes the note of the member's last report (below).
// Every note is flushed to disk as it is written, before the history's line
// or DATA3 follows it, and the member record (and a blanked slot) before the
// note is cleared: a machine that stops at any moment leaves the report whole
// or undone.
//
// The same notes make whole the steps that change a member's schedule or a
// report's credit after the report: a job skipped (a report whose line is
// SKIPPED), a report taken back by the member (its schedule moves back), and
// a report's credit taken back by the manager (the schedule stays). A report
// finished leaves a note of its own kind, the member's last report, with the
// schedule's check after it: the member may take it back while the schedule
// is still that one.
//
// The next program that holds the member record settles it (settleReport):
// where the history holds that very line of that very member and the
// schedule is still as it was, the step is finished (a once-only job comes
// off the calendar or goes back on it, the schedule moves on or back);
// otherwise the step either never happened or was done already. Either way
// the note is cleared (a report finished becomes the last report).
//
// REPORTS.DAT: 24 bytes a member, record number = person number: the line's
// offset (8 bytes), the line's check and the schedule's check (4 bytes each),
// the day total about to be saved (a single-precision real, 4 bytes), then
// one byte each: 1 where that total is set; the kind of step (0 a report or a
// skip, 1 a take-back by the member, 2 a take-back of the credit alone, 3 the
// member's last report, finished); 1 where a take-back puts a once-only job
// back on its slot; and a zero byte. All low byte first. All zero, or past
// the end of the file, or no file at all: no step under way and no last
// report. SETUP makes it empty with a new data set; a file in its place that
// is not one to trust (another user's, a link, a FIFO:
// runtime/changes/step_record.h) is reported, left as it is, and holds no
// step under way.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/record_file.h"

namespace df {

inline const std::string kReportsFile = "REPORTS.DAT";

enum class NoteKind : std::uint8_t {
  Report = 0,           // a report or a skip: the schedule moves on
  TakeBack = 1,         // the member's last report taken back: the schedule moves back
  CreditTakenBack = 2,  // a report's credit taken back: the schedule stays
  LastReport = 3,       // finished: the member's last report, the schedule after it
};

struct PendingReport {
  off_t lineAt = 0;                 // where the step's line starts in HISTORY.CSV
  std::uint32_t lineCheck = 0;      // checkOf the line, its CR LF included
  std::uint32_t scheduleCheck = 0;  // scheduleCheckOf the record before the step
  // A once-only job's day total as the step is about to save it in DATA3.
  std::optional<float> totalAfter;
  NoteKind kind = NoteKind::Report;
  bool onceBack = false;  // a take-back that puts a once-only job back on its slot
};

std::uint32_t checkOf(std::string_view bytes);
// The check of the current job, its position and the schedule list of the
// member record in the buffer, as stored.
std::uint32_t scheduleCheckOf(const RecordFile& members);

// The step under way for `person`; nothing where none is (a last report is
// none).
std::optional<PendingReport> pendingReportOf(float person);
// The member's last report, finished, where its note is there.
std::optional<PendingReport> lastReportOf(float person);
void markReport(float person, const PendingReport& pending);
void clearReport(float person);

// The line the history holds at `at` with the check `lineCheck`; nothing
// where it holds no such line.
std::optional<JobDone> historyLineOf(off_t at, std::uint32_t lineCheck);

// The first entry of the schedule list becomes the current job and position,
// the others move up one and the last becomes an entry holding no job. With no
// entry left the current job is job 1 at position 0: none.
MemberRecord withScheduleMovedOn(MemberRecord record);
// The record as it was before withScheduleMovedOn gave `record`, the job
// reported being `job` at `position`.
MemberRecord withScheduleMovedBack(MemberRecord record, float job, float position);

// Settles a report cut short in the record of `person` that `members` holds
// (RecordFile::holdRecord), the record in the buffer; `calendar` is DATA4.
// A report rolled forward is written (writeHeldRecord) before its mark is
// cleared; the buffer is then the record as on file.
void settleReport(RecordFile& members, RecordFile& calendar, float person);

// The member record, a report cut short settled first: for the screens.
MemberRecord readSettledMember(RecordFile& members, RecordFile& calendar, float person);

}  // namespace df
