#include "programs/planner/arrange_day.h"

#include <cmath>
#include <limits>

#include "datafiles/slot_record.h"
#include "programs/planner/reply_checks.h"
#include "runtime/errors/runtime_error.h"

namespace planner {

namespace {

void showDaySelection(rt::Console& console) {
  console.clearScreen();
  console.printLine();
  console.printLine({"SELECT THE NUMBER OF THE DAY YOU WILL SPECIFY THE JOBS FOR:"});
  for (const char* line : {"   1 - MONDAY      4 - THURSDAY   7 - SUNDAY",
                           "   2 - TUESDAY     5 - FRIDAY     8 - ALL WEEK LONG",
                           "   3 - WEDNESDAY   6 - SATURDAY   9 - ON ANY DAY OF THE WEEK"}) {
    console.printLine();
    console.printLine({line});
  }
  console.printLine();
}

// The block is cleared slot by slot in ascending order; a write that waits for
// another station is repeated in place, so every slot is cleared once.
void clearBlock(PlannerState& state, float day) {
  const float last = df::lastSlot(day);
  for (float slotNumber = df::firstSlot(day); slotNumber <= last; ++slotNumber)
    df::writeSlot(state.calendar, slotNumber, df::SlotRecord::blank());
}

// Asks for a job until the reply is 0 or names a job on the roster. A job
// number that names no record (not whole, below 1, above the job count) would
// read a record that is no job, or none at all.
float askJobNumber(PlannerState& state) {
  for (;;) {
    const float job =
        state.console.askNumber("WHAT IS THE IDENTIFICATION NUMBER OF THE JOB (0 TO QUIT)");
    if (job == 0 || df::namesRecord(job, state.rosterCounts.jobCount)) return job;
    state.console.printLine({"NO GOOD"});
  }
}

void arrangeDay(PlannerState& state, float day) {
  rt::Console& console = state.console;
  console.printLine();
  clearBlock(state, day);

  const float room = 100 * state.scaleFactor;
  console.printLine({"KEY IN ALL THE JOBS OF THAT DAY IN THE ORDER YOU WANT THEM DONE"});
  console.printLine({"THERE IS ROOM FOR", room, "JOBS TO BE DONE ON ANY DAY"});
  console.printLine();

  // Day 1's base is 0, which is no slot: its list starts behind a blank slot 1.
  float slotPointer = df::dayBase(day);
  if (slotPointer == 0) slotPointer = 1;
  double runningTotal = 0;

  for (;;) {
    const float jobNumber = askJobNumber(state);
    if (jobNumber == 0) break;
    const df::JobRecord job = df::readJob(state.jobRoster, jobNumber);
    if (day * state.scaleFactor * 100 < slotPointer + 1) {
      console.printLine({"NOT ENTERED, ", room, " JOBS MAX."});
      console.acknowledge("PRESS RETURN.");
      break;
    }
    runningTotal += static_cast<double>(job.value);
    df::SlotRecord placed;
    placed.value = job.valueBytes;  // copied raw, never re-encoded
    placed.job = jobNumber;
    placed.person = state.none;
    placed.frequency = state.none;
    slotPointer += 1;
    df::writeSlot(state.calendar, slotPointer, placed);
    console.printLine({"NEXT JOB:"});
  }

  // Beyond the single-precision range the total has no value to store.
  if (std::fabs(runningTotal) > std::numeric_limits<float>::max())
    throw rt::RuntimeError(rt::kOverflow, df::kDayTotalsFile);
  const int dayIndex = static_cast<int>(day) - 1;
  state.dayTotals.setEndPointer(dayIndex, slotPointer);
  state.dayTotals.setDayTotal(dayIndex, static_cast<float>(runningTotal));
}

}  // namespace

void arrangeWholeDays(PlannerState& state) {
  for (;;) {
    showDaySelection(state.console);
    float day = state.console.askNumber("WHAT DAY NUMBER DO YOU SELECT (0 TO QUIT)");
    // A day number with a fraction would clear parts of two blocks and store
    // its totals under no day: it leaves the task like one outside 1 to 9.
    if (!isDayNumber(day)) day = 0;
    if (day == 0) return;
    arrangeDay(state, day);
  }
}

}  // namespace planner
