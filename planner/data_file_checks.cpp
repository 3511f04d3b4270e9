#include "planner/data_file_checks.h"

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"
#include "runtime/runtime_error.h"

namespace planner {

namespace {
[[noreturn]] void damaged(const std::string& file) {
  throw rt::RuntimeError(rt::kDamagedFile, file);
}
}  // namespace

void checkCalendarAndCounts(PlannerState& state) {
  if (state.calendar.recordCount() < df::kSlotCount) damaged(df::kCalendarFile);
  if (state.jobRoster.recordCount() < 1) damaged(df::kJobRosterFile);
  if (state.rosterCountsFile.recordCount() < 1) damaged(df::kRosterCountsFile);
}

// A count that names records its roster does not hold is the counts' damage:
// the roster's records are whole, each one as it was written.
void checkRosterCounts(PlannerState& state) {
  const df::RosterCounts& counts = state.rosterCounts;
  if (counts.memberCount < 0 || counts.jobCount < 1 ||
      counts.jobCount > state.jobRoster.recordCount())
    damaged(df::kRosterCountsFile);
}

void checkMemberFile(PlannerState& state) {
  if (state.rosterCounts.memberCount > state.memberFile.recordCount())
    damaged(df::kRosterCountsFile);
}

}  // namespace planner
