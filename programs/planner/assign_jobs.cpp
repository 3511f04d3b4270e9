#include "programs/planner/assign_jobs.h"

#include "datafiles/slot_record.h"
#include "programs/dialogue/todays_day.h"
#include "programs/planner/reply_checks.h"
#include "programs/planner/schedule_update.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/pause.h"

namespace planner {

namespace {

bool isYes(const std::string& reply) {
  return reply == "Y" || reply == "y";
}

void offerThePublicRecord(PlannerState& state) {
  rt::Console& console = state.console;
  console.clearScreen();
  for (const char* line : {"YOU'LL HAVE TO GO TO THE PUBLIC RECORD FOR THAT DAY AND GET:",
                           "   P - THE IDENTIFICATION NUMBER OF THE PERSON TO DO THE JOB,",
                           "   W - THE NUMBER WHERE THE JOB IS, AND",
                           "   J - THE IDENTIFICATION NUMBER OF THE JOB."}) {
    console.printLine();
    console.printLine({line});
  }
  console.printLine();
  if (isYes(console.askText("DO YOU WANT TO GO TO THE PUBLIC RECORD TO GET THESE (Y/N)")))
    leaveFor(state, kPublicRecordProgram);
}

// A position must name a slot: whole and from 1 up (below 1 lies no day block).
float askPosition(rt::Console& console) {
  for (;;) {
    const float position = console.askNumber("WHAT IS THE NUMBER WHERE THE JOB IS");
    if (position >= 1 && df::isWholeNumber(position)) return position;
    console.printLine({"NO GOOD"});
  }
}

float askJobNumber(PlannerState& state) {
  for (;;) {
    const float job = state.console.askNumber("WHAT IS THE JOB'S IDENTIFICATION NUMBER");
    if (df::namesRecord(job, state.rosterCounts.jobCount)) return job;
    state.console.printLine({"NO GOOD"});
  }
}

// A person number that names nobody on the roster: above the member count, or
// above 0 and not whole. NONE, for nobody, always passes.
bool namesNoMember(const PlannerState& state, float person) {
  if (person == state.none) return false;
  return person > state.rosterCounts.memberCount || !df::isWholeNumber(person);
}

struct Placement {
  float person, position, job, frequency;
};

// Writes the slot and keeps the day's end pointer and total in step. Does not
// return when the position lies beyond the end of its day's list.
void placeJob(PlannerState& state, const Placement& p) {
  const df::JobRecord job = df::readJob(state.jobRoster, p.job);
  const int dayIndex = df::dayIndexOfSlot(p.position);
  df::DayTotals& totals = state.dayTotals;
  const float endPointer = totals.endPointer(dayIndex);
  if (endPointer + 1 < p.position || p.position > kHighestPosition) {
    state.console.acknowledge("THAT IS NOT AT THE END.");
    rt::pause(state.console.env());
    saveDayTotals(state);
    leaveFor(state, kPublicRecordProgram);
  }
  const bool append = endPointer < p.position;
  // Only day index 8's list runs on past the ninth block, and it cannot run
  // past the end of DATA4: an end pointer that says so is DATA3's damage, and
  // writing there would leave records that no program wrote.
  if (!state.calendar.holdsRecords(p.position - (append ? 1.0f : 0.0f)))
    throw rt::RuntimeError(rt::kDamagedFile, df::kDayTotalsFile);
  if (append) {
    // Appended: whatever the slot held is overwritten and taken off no total.
    totals.setDayTotal(dayIndex, totals.dayTotal(dayIndex) + job.value);
    totals.setEndPointer(dayIndex, p.position);
  } else {
    const float oldValue = df::readSlot(state.calendar, p.position).decodedValue();
    totals.setDayTotal(dayIndex, totals.dayTotal(dayIndex) - oldValue + job.value);
  }
  df::SlotRecord placed;
  placed.value = job.valueBytes;  // copied raw, never re-encoded
  placed.job = p.job;
  placed.person = p.person;
  placed.frequency = p.frequency;
  df::writeSlot(state.calendar, p.position, placed);
}

}  // namespace

void assignSingleJobs(PlannerState& state) {
  rt::Console& console = state.console;
  offerThePublicRecord(state);
  const float todaysBase = df::dayBase(dialogue::askTodaysDayNumber(console));
  console.printLine();
  console.printLine({"IF NO SPECIFIC PERSON IS BEING ASSIGNED, ENTER ID NUMBER 0"});

  bool loopEnds = false;
  while (!loopEnds) {
    float person = console.askNumber("WHAT IS THE PERSON'S IDENTIFICATION NUMBER (-1 TO QUIT)");
    if (person == 0) person = state.none;
    if (person < 0) {
      loopEnds = true;
    } else if (namesNoMember(state, person)) {
      console.acknowledge("NO GOOD");
    } else {
      Placement p{person, 0, 0, 0};
      p.position = askPosition(console);
      p.job = askJobNumber(state);
      const bool once = isYes(console.askText("IS THIS JOB TO BE DONE ONLY ONCE (Y/N)"));
      p.frequency = once ? state.none - 1 : state.none;
      placeJob(state, p);
      if (p.person != state.none &&
          updateMemberSchedule(state, p.person, p.position, p.job, todaysBase) == Task2Goes::Ends)
        return;
      console.clearScreen();
      console.printLine();
    }
    console.printLine();
    if (person > -1) console.printLine({"NEXT RECORD:"});
  }
}

}  // namespace planner
