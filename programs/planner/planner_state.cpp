#include "programs/planner/planner_state.h"

#include "datafiles/slot_record.h"
#include "runtime/program/program.h"

namespace planner {

void saveDayTotals(PlannerState& state) {
  if (state.dayTotalsFile.isOpen()) state.dayTotalsFile.close();
  // A day that another station saved meanwhile gets the total of its list as
  // DATA4 holds it.
  state.dayTotals.save(df::kDayTotalsFile, [&state](int dayIndex, float endPointer) {
    return df::dayListSum(state.calendar, dayIndex, endPointer);
  });
}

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
