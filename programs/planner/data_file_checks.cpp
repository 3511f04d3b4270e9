/*
 * Passes the run's open files to the shared damage checks and turns the file name that a failed
 * check gives into run-time error kDamagedFile. No name means the check passed and the caller goes
 * on.
 */
#include "programs/planner/data_file_checks.h"

#include "datafiles/data_set_checks.h"
#include "runtime/errors/runtime_error.h"

namespace planner {

namespace {

void stopIfDamaged(const std::optional<std::string>& file) {
  if (file) throw rt::RuntimeError(rt::kDamagedFile, *file);
}

// The test returned refers to the file, so the file must outlive it.
df::HoldsRecords holds(df::RecordFile& file) {
  return [&file](float count) { return file.holdsRecords(count); };
}

}  // namespace

void checkCalendarAndCounts(PlannerState& state) {
  stopIfDamaged(df::damageInRecordCounts(holds(state.calendar), holds(state.jobRoster),
                                         holds(state.rosterCountsFile)));
}

void checkRosterCounts(PlannerState& state) {
  stopIfDamaged(df::damageInRosterCounts(state.rosterCounts, holds(state.jobRoster)));
}

void checkMemberFile(PlannerState& state) {
  stopIfDamaged(df::damageInMemberCount(state.rosterCounts, holds(state.memberFile)));
}

}  // namespace planner
