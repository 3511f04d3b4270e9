/*
 * Saves the day totals and closes the planner's files, which happens before control passes to
 * another program.
 */
#include "planner/planner_state.h"

#include "runtime/program.h"

namespace planner {

void saveDayTotals(PlannerState& state) {
  if (state.dayTotalsFile.isOpen()) state.dayTotalsFile.close();
  state.dayTotals.save();
}

// The isOpen tests let this run at any stage, even with some files not yet opened.
void closeEveryFile(PlannerState& state) {
  for (df::RecordFile* file :
       {&state.rosterCountsFile, &state.calendar, &state.jobRoster, &state.memberFile}) {
    if (file->isOpen()) file->close();
  }
  if (state.dayTotalsFile.isOpen()) state.dayTotalsFile.close();
}

void leaveFor(PlannerState& state, const std::string& program) {
  closeEveryFile(state);
  rt::chainTo(state.console.env(), program);
}

}  // namespace planner
