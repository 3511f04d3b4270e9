#include "programs/signon/job_done.h"

#include "datafiles/day_totals.h"
#include "datafiles/once_only_job.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "runtime/clock/wall_clock.h"

namespace signon {

namespace {

// The line for the job: its value as the calendar gave it to the member, or
// as the job roster has it when the slot holds another job by now.
df::JobDone lineFor(const JobDoneFiles& files, float person, const std::string& name,
                    const df::MemberRecord& record) {
  df::JobDone done;
  done.doneAt = rt::isoMomentText(rt::localMomentNow());
  done.member = person;
  done.name = name;
  done.job = record.currentJob;
  done.description = df::jobDescription(files.jobs, files.jobCount, record.currentJob);
  done.slot = record.currentPosition;
  std::optional<float> value;
  if (df::namesRecord(done.slot, files.calendar.recordCount())) {
    const df::SlotRecord slot = df::readSlot(files.calendar, done.slot);
    if (slot.job == done.job) value = slot.decodedValue();
  }
  if (!value && df::namesRecord(done.job, files.jobCount))
    value = df::readJob(files.jobs, done.job).value;
  done.value = value.value_or(0);
  return done;
}

// The report of a member whose record `files.members` holds; gives true
// where the buffer is to be written back.
bool reportHeld(const JobDoneFiles& files, float person, float shownJob, float shownPosition,
                const ReportAs& as, JobDoneReport& report) {
  df::RecordFile& members = files.members;
  df::settleReport(members, files.calendar, person);
  const df::MemberRecord onFile = df::memberOfRecordRead(members);
  report.now = onFile;
  report.done.name = df::memberNameOfRecordRead(members);
  if (onFile.currentJob == 1 || onFile.currentJob != shownJob ||
      onFile.currentPosition != shownPosition)
    return false;

  const std::string ownName = report.done.name;
  report.done = lineFor(files, person, ownName, onFile);
  const bool onceOnly = df::holdsOnceOnlyJob(files.calendar, report.done.slot, report.done.job);
  if (as.skipped) {
    report.done.kind = df::LineKind::Skipped;
    report.done.value = 0;
    report.done.forMember = person;
    report.done.forName = ownName;
  } else {
    if (onceOnly) report.done.kind = df::LineKind::DoneOnce;
    if (as.by) {
      report.done.member = *as.by;
      report.done.name = as.byName;
    }
    report.done.forMember = person;
    report.done.forName = ownName;
  }
  df::DayTotals totals;
  if (onceOnly) {
    report.failure = df::checkOnceOnlyFiles(totals);
    if (report.failure) {
      report.outcome = ReportOutcome::TotalsCannotTakeIt;
      return false;
    }
  }
  df::PendingReport pending{0, 0, df::scheduleCheckOf(members), std::nullopt};
  report.failure = df::appendJobDone(report.done, [&](off_t lineAt, std::string_view line) {
    pending.lineAt = lineAt;
    pending.lineCheck = df::checkOf(line);
    df::markReport(person, pending);
  });
  if (report.failure) {
    // No line: the mark, if it was written, is for a line that is not there.
    report.outcome = ReportOutcome::NotRecorded;
    df::clearReport(person);
    return false;
  }
  report.outcome = ReportOutcome::Recorded;
  if (onceOnly) {
    try {
      const auto writeDownTotal = [&](float totalAfter) {
        pending.totalAfter = totalAfter;
        df::markReport(person, pending);
      };
      const df::OffTheCalendar off = df::takeOffTheCalendar(
          files.calendar, totals, report.done.slot, report.done.job, {writeDownTotal, {}});
      report.offTheCalendar = off.taken;
      report.dayTotal = off.dayTotal;
    } catch (const rt::RuntimeError& e) {
      // The job is recorded; the slot and its day's total stay as they were.
      if (e.code() == rt::kFileInUse) throw;
      report.failure = e;
      report.staysOnTheCalendar = true;
    }
  }
  report.now = withScheduleMovedOn(onFile);
  df::setMemberFields(members, report.now);
  members.writeHeldRecord();
  // The record on disk before its note goes, so that a power loss between the
  // two finds the report either pending or done.
  members.flushToDisk();
  if (as.skipped) {
    df::clearReport(person);
  } else {
    // The member's last report, which the member may take back while the
    // schedule stays as the report leaves it.
    pending.kind = df::NoteKind::LastReport;
    pending.totalAfter.reset();
    pending.scheduleCheck = df::scheduleCheckOf(members);
    df::markReport(person, pending);
  }
  return false;
}

}  // namespace

JobDoneReport reportJobDone(const JobDoneFiles& files, float person, float shownJob,
                            float shownPosition, const ReportAs& as) {
  JobDoneReport report;
  files.members.holdRecord(person, [&] {
    report = {};
    return reportHeld(files, person, shownJob, shownPosition, as, report);
  });
  return report;
}

}  // namespace signon
