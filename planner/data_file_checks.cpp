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
  if (!state.calendar.holdsRecords(df::kSlotCount)) damaged(df::kCalendarFile);
  if (!state.jobRoster.holdsRecords(1)) damaged(df::kJobRosterFile);
  if (!state.rosterCountsFile.holdsRecords(1)) damaged(df::kRosterCountsFile);
}

// A count that names records its roster does not hold is the counts' damage:
// the roster's records are whole, each one as it was written.
void checkRosterCounts(PlannerState& state) {
  const df::RosterCounts& counts = state.rosterCounts;
  if (counts.memberCount < 0 || counts.jobCount < 1 ||
      !state.jobRoster.holdsRecords(counts.jobCount))
    damaged(df::kRosterCountsFile);
}

void checkMemberFile(PlannerState& state) {
  if (!state.memberFile.holdsRecords(state.rosterCounts.memberCount))
    damaged(df::kRosterCountsFile);
}

}  // namespace planner
