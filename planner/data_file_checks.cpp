#include "planner/data_file_checks.h"

#include "datafiles/data_set_checks.h"
#include "runtime/runtime_error.h"

namespace planner {

namespace {
void stopIfDamaged(const std::optional<std::string>& file) {
  if (file) throw rt::RuntimeError(rt::kDamagedFile, *file);
}
}  // namespace

void checkCalendarAndCounts(PlannerState& state) {
  stopIfDamaged(df::damageInRecordCounts(state.calendar.recordCount(),
                                         state.jobRoster.recordCount(),
                                         state.rosterCountsFile.recordCount()));
}

void checkRosterCounts(PlannerState& state) {
  stopIfDamaged(df::damageInRosterCounts(state.rosterCounts, state.jobRoster.recordCount()));
}

void checkMemberFile(PlannerState& state) {
  stopIfDamaged(df::damageInMemberCount(state.rosterCounts, state.memberFile.recordCount()));
}

}  // namespace planner
