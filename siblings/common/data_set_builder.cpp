/*
 * Writes a complete data set from a DataSetPlan. The record files are each created empty, opened,
 * filled and closed in turn; the day totals are built in memory and saved whole, and the settings
 * text replaces its file last. writeDataSet fixes that order, and samplePlan supplies a ready plan
 * for it.
 */
#include "siblings/common/data_set_builder.h"

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "runtime/error_trap.h"
#include "runtime/os_file.h"
#include "runtime/security.h"
#include "siblings/common/roster_writing.h"

namespace siblings {

namespace {

void makeEmpty(const std::string& name) {
  rt::trapped([&] { rt::createEmptyFile(name); });
}

void writeCalendar() {
  makeEmpty(df::kCalendarFile);
  df::RecordFile calendar;
  df::openCalendar(calendar);
  // The blank fields are set once, before the loop, and no field changes between the writes for
  // slots 1 to kSlotCount.
  df::setSlotFields(calendar, df::SlotRecord::blank());
  for (float slot = 1; slot <= df::kSlotCount; ++slot) calendar.writeRecord(slot);
  calendar.close();
}

void writeEmptyDayTotals() {
  df::DayTotals totals;
  totals.setLeadingValue(0);
  for (int index = 0; index < df::kDayCount; ++index) {
    // Indexes start at 0 and day numbers at 1: index 0 is day 1 with end pointer 1, index 1 is day
    // 2 with dayBase(2).
    const float dayNumber = static_cast<float>(index + 1);
    // Monday's list always holds slot 1; every other day starts just before its block.
    totals.setEndPointer(index, dayNumber == 1 ? 1 : df::dayBase(dayNumber));
    totals.setDayTotal(index, 0);
  }
  totals.saveWhole();
}

void writeJobs(const std::vector<JobPlan>& plannedJobs) {
  makeEmpty(df::kJobRosterFile);
  df::RecordFile jobs;
  df::openJobRoster(jobs);
  // The placeholder takes job number 1, so planned jobs start at 2: the six of samplePlan become
  // jobs 2 to 7.
  df::writeNewJob(jobs, 1, kPlaceholderDescription, 0);
  float number = 2;
  for (const JobPlan& job : plannedJobs)
    df::writeNewJob(jobs, number++, job.description, job.value);
  jobs.close();
}

void writeMembers(const std::vector<std::string>& names) {
  makeEmpty(df::kMemberFile);
  df::RecordFile members;
  df::openMemberFile(members);
  float number = 1;
  for (const std::string& name : names) writeNewMember(members, number++, name);
  members.close();
}

void writeCounts(const DataSetPlan& plan) {
  makeEmpty(df::kRosterCountsFile);
  df::RecordFile counts;
  df::openRosterCounts(counts);
  // The job count includes the placeholder that writeJobs adds, hence the + 1: samplePlan gives 5
  // members and 7 jobs. Both counts must stay in step with the records written.
  df::writeRosterCounts(
      counts, {static_cast<float>(plan.members.size()), static_cast<float>(plan.jobs.size() + 1)});
  counts.close();
}

std::string settingsText(float securityNumber) {
  // readSecurityHash skips the first line for its '#' and looks for the name `security` in the
  // second, so both spellings must agree with that reader.
  return "# PLANNER's setting: the crypt hash of the security number (never the number).\n"
         "security = " +
         rt::makeSecurityHash(securityNumber) + "\n";
}

}  // namespace

std::optional<std::string> writeDataSet(const DataSetPlan& plan) {
  // The hash first: should it fail, nothing of the old data set is touched yet.
  const std::string settings = settingsText(plan.securityNumber);
  std::optional<std::string> historyKeptAs = df::keepHistoryAside();
  writeCalendar();
  writeJobs(plan.jobs);
  writeMembers(plan.members);
  writeCounts(plan);
  writeEmptyDayTotals();
  rt::trapped(
      [&] { rt::replaceFile(rt::kPlannerSettingsFile, [&](const auto&) { return settings; }); });
  return historyKeptAs;
}

// Only fills in a plan; no file changes until it is handed to writeDataSet.
DataSetPlan samplePlan() {
  DataSetPlan plan;
  plan.securityNumber = kSampleSecurityNumber;
  plan.members = {"ALEX", "BEA", "CHRIS", "DANA", "EMIL"};
  plan.jobs = {{"WASH THE DISHES", 10}, {"SWEEP THE KITCHEN", 5},   {"TAKE OUT THE RUBBISH", 3},
               {"WATER THE PLANTS", 2}, {"CLEAN THE BATHROOM", 15}, {"DO THE WEEKLY SHOPPING", 20}};
  return plan;
}

}  // namespace siblings
