#pragma once
// A job report changes two files: its line goes into HISTORY.CSV, then the
// member record moves on. So that a report counts exactly once whatever stops
// it, the report first writes down, in the member's record of REPORTS.DAT,
// where the line will start in the history, a check of the line's bytes and
// a check of the member's schedule as it stands before the report. Only a
// report cut short (a kill, a closed terminal, a failed write) leaves that
// record set: the member record is held under its exclusive lock from its
// read to the last write, and the record is cleared before the hold ends.
// Every note is flushed to disk as it is written, before the history's line
// or DATA3 follows it, and the member record (and a blanked slot) before the
// note is cleared: a machine that stops at any moment leaves the report whole
// or undone.
//
// The next program that holds the member record settles it (settleReport):
// where the history holds that very line and the schedule is still as it was,
// the report is finished (a once-only job comes off the calendar, the
// schedule moves on); otherwise the report either never happened or had moved
// the schedule on already. Either way the record is cleared.
//
// REPORTS.DAT: 24 bytes a member, record number = person number: the line's
// offset (8 bytes), the line's check and the schedule's check (4 bytes each),
// the day total about to be saved (a single-precision real) and 1 where it is
// set (4 bytes each), all low byte first; all zero, or past the end of the
// file, or no file at all: no report under way. SETUP makes it empty with a
// new data set; a file in its place that is not one to trust (another user's,
// a link, a FIFO: runtime/changes/step_record.h) is reported, left as it is,
// and holds no report under way.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/member_record.h"
#include "datafiles/record_file.h"

namespace df {

inline const std::string kReportsFile = "REPORTS.DAT";

struct PendingReport {
  off_t lineAt = 0;                 // where the job's line starts in HISTORY.CSV
  std::uint32_t lineCheck = 0;      // checkOf the line, its CR LF included
  std::uint32_t scheduleCheck = 0;  // scheduleCheckOf the record before the report
  // A once-only job's day total as the report is about to save it in DATA3.
  std::optional<float> totalAfter;
};

std::uint32_t checkOf(std::string_view bytes);
// The check of the current job, its position and the schedule list of the
// member record in the buffer, as stored.
std::uint32_t scheduleCheckOf(const RecordFile& members);

std::optional<PendingReport> pendingReportOf(float person);
void markReport(float person, const PendingReport& pending);
void clearReport(float person);

// The first entry of the schedule list becomes the current job and position,
// the others move up one and the last becomes an entry holding no job. With no
// entry left the current job is job 1 at position 0: none.
MemberRecord withScheduleMovedOn(MemberRecord record);

// Settles a report cut short in the record of `person` that `members` holds
// (RecordFile::holdRecord), the record in the buffer; `calendar` is DATA4.
// A report rolled forward is written (writeHeldRecord) before its mark is
// cleared; the buffer is then the record as on file.
void settleReport(RecordFile& members, RecordFile& calendar, float person);

// The member record, a report cut short settled first: for the screens.
MemberRecord readSettledMember(RecordFile& members, RecordFile& calendar, float person);

}  // namespace df
