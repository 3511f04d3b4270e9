#include "datafiles/data_set_builder.h"

#include "datafiles/away_periods.h"
#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "runtime/changes/file_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"

namespace df {

namespace {

void makeEmpty(const std::string& name) {
  rt::trapped([&] { rt::createEmptyFile(name); });
}

void writeCalendar() {
  makeEmpty(kCalendarFile);
  RecordFile calendar;
  openCalendar(calendar);
  // The fields are set once and stay in place, so the loop writes the same blank record to each
  // slot.
  setSlotFields(calendar, SlotRecord::blank());
  for (float slot = 1; slot <= kSlotCount; ++slot) calendar.writeRecord(slot);
  calendar.close();
}

void writeEmptyDayTotals() {
  DayTotals totals;
  totals.setLeadingValue(0);
  for (int index = 0; index < kDayCount; ++index) {
    const float dayNumber = static_cast<float>(index + 1);
    // Monday's list always holds slot 1; every other day starts just before its block.
    totals.setEndPointer(index, dayNumber == 1 ? 1 : dayBase(dayNumber));
    totals.setDayTotal(index, 0);
  }
  totals.saveWhole();
}

void writeJobs(const std::vector<JobPlan>& plannedJobs) {
  makeEmpty(kJobRosterFile);
  RecordFile jobs;
  openJobRoster(jobs);
  writeNewJob(jobs, 1, kPlaceholderDescription, 0);
  // Job 1 is taken, so the plan's jobs count on from 2; the sample's six jobs become 2 to 7.
  float number = 2;
  for (const JobPlan& job : plannedJobs) writeNewJob(jobs, number++, job.description, job.value);
  jobs.close();
}

void writeMembers(const std::vector<std::string>& names) {
  makeEmpty(kMemberFile);
  RecordFile members;
  openMemberFile(members);
  float number = 1;
  for (const std::string& name : names) writeNewMember(members, number++, name);
  members.close();
}

void writeCounts(const DataSetPlan& plan) {
  makeEmpty(kRosterCountsFile);
  RecordFile counts;
  openRosterCounts(counts);
  // The added 1 is the placeholder that writeJobs puts first: the sample's 5 members and 6 jobs
  // are stored as 5 and 7.
  writeRosterCounts(
      counts, {static_cast<float>(plan.members.size()), static_cast<float>(plan.jobs.size() + 1)});
  counts.close();
}

std::string settingsText(float securityNumber) {
  return "# PLANNER's setting: the crypt hash of the security number (never the number).\n"
         "security = " +
         makeSecurityHash(securityNumber) + "\n";
}

}  // namespace

std::optional<std::string> writeDataSet(const DataSetPlan& plan) {
  // The hash first: should it fail, nothing of the old data set is touched yet.
  const std::string settings = settingsText(plan.securityNumber);
  std::optional<std::string> historyKeptAs = keepHistoryAside();
  writeCalendar();
  writeJobs(plan.jobs);
  writeMembers(plan.members);
  writeCounts(plan);
  writeEmptyDayTotals();
  // The notes of job reports under way, made by whoever makes the set, so
  // that every member's programs trust them (step_record.h); none is under
  // way in a new set.
  rt::trapped([] { rt::createEmptyFile(kReportsFile); });
  rt::trapped(
      [&] { rt::replaceFile(kPlannerSettingsFile, [&](const auto&) { return settings; }); });
  // The old set's away periods are kept in its copy; none are the new members'.
  rt::trapped([] { rt::removeFile(kAwayFile); });
  return historyKeptAs;
}

void makeReportNotesWhereMissing() {
  rt::trapped([] {
    if (std::optional<rt::OsFile> made = rt::OsFile::createNew(kReportsFile, 0666)) made->close();
  });
}

DataSetPlan samplePlan() {
  DataSetPlan plan;
  plan.securityNumber = kSampleSecurityNumber;
  plan.members = {"ALEX", "BEA", "CHRIS", "DANA", "EMIL"};
  plan.jobs = {{"WASH THE DISHES", 10}, {"SWEEP THE KITCHEN", 5},   {"TAKE OUT THE RUBBISH", 3},
               {"WATER THE PLANTS", 2}, {"CLEAN THE BATHROOM", 15}, {"DO THE WEEKLY SHOPPING", 20}};
  return plan;
}

}  // namespace df
