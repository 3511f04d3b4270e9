#include "programs/signon/job_done.h"

#include <algorithm>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/signon/current_job.h"
#include "runtime/files/wall_clock.h"

namespace signon {

namespace {

bool isOnceOnly(const df::SlotRecord& slot, float job) {
  return slot.job == job && slot.frequency == df::kOnce;
}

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

// DATA3 as it is now; false when it does not hold its 19 numbers.
bool loadDayTotals(df::DayTotals& totals) {
  df::NumberFile file;
  file.openForReading(df::kDayTotalsFile);
  try {
    const bool loaded = totals.load(file) == df::TotalsLoadResult::Loaded;
    file.close();
    return loaded;
  } catch (const rt::RuntimeError& e) {
    // A token that is no number: the file is damaged, which the report says;
    // the job done stays recorded.
    if (e.code() != rt::kTypeMismatch) throw;
    file.close();
    return false;
  }
}

// Takes the once-only job at `position` off the calendar, if the slot still
// holds it, and lowers its day's total in DATA3 by the slot's value.
void takeOffTheCalendar(const JobDoneFiles& files, float position, float job,
                        JobDoneReport& report) {
  if (!df::namesRecord(position, files.calendar.recordCount())) return;
  if (!isOnceOnly(df::readSlot(files.calendar, position), job)) return;
  df::DayTotals totals;
  if (!loadDayTotals(totals)) {
    // Without its totals the day cannot lose the value, so the slot stays too.
    report.totalsDamaged = true;
    return;
  }
  std::optional<float> value;
  files.calendar.updateRecord(position, [&] {
    value.reset();
    const df::SlotRecord slot = df::slotOfRecordRead(files.calendar);
    if (!isOnceOnly(slot, job)) return;  // the manager changed it meanwhile
    value = slot.decodedValue();
    df::setSlotFields(files.calendar, df::SlotRecord::blank());
  });
  if (!value) return;
  const int day = df::dayIndexOfSlot(position);
  totals.setDayTotal(day, totals.dayTotal(day) - *value);
  totals.save();
  report.offTheCalendar = true;
  report.dayTotal = totals.dayTotal(day);
}

}  // namespace

df::MemberRecord withScheduleMovedOn(df::MemberRecord record) {
  auto& list = record.schedule;
  if (!holdsJob(list.front())) {
    record.currentJob = 1;
    record.currentPosition = 0;
    return record;
  }
  record.currentJob = list.front().job;
  record.currentPosition = list.front().position;
  std::move(list.begin() + 1, list.end(), list.begin());
  list.back() = {1, df::kNone};
  return record;
}

JobDoneReport reportJobDone(const JobDoneFiles& files, float person, float shownJob,
                            float shownPosition) {
  JobDoneReport report;
  // Whatever the step leaves in the buffer is written back: the record as it
  // was, unless the line is on disk and the schedule moves on.
  files.members.updateRecord(person, [&] {
    report = {};
    const df::MemberRecord onFile = df::memberOfRecordRead(files.members);
    report.now = onFile;
    report.done.name = df::memberNameOfRecordRead(files.members);
    if (onFile.currentJob == 1 || onFile.currentJob != shownJob ||
        onFile.currentPosition != shownPosition)
      return;
    report.done = lineFor(files, person, report.done.name, onFile);
    report.failure = df::appendJobDone(report.done);
    if (report.failure) {
      report.outcome = ReportOutcome::NotRecorded;
      return;
    }
    report.now = withScheduleMovedOn(onFile);
    df::setMemberFields(files.members, report.now);
    report.outcome = ReportOutcome::Recorded;
  });
  if (report.outcome == ReportOutcome::Recorded)
    takeOffTheCalendar(files, report.done.slot, report.done.job, report);
  return report;
}

}  // namespace signon
