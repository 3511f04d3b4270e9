#include "programs/planner/schedule_update.h"

#include <string>

#include "datafiles/job_report.h"
#include "datafiles/roster_records.h"
#include "programs/planner/reply_checks.h"
#include "runtime/terminal/pause.h"

namespace planner {

namespace {

// The description shown for a dropped entry. An entry whose job number names
// no job on the roster shows blanks rather than whatever lies in the file.
std::string descriptionOf(PlannerState& state, float jobNumber) {
  if (!df::namesRecord(jobNumber, state.rosterCounts.jobCount))
    return std::string(df::kDescriptionWidth, ' ');
  return df::readJob(state.jobRoster, jobNumber).description;
}

}  // namespace

Task2Goes updateMemberSchedule(PlannerState& state, float personNumber, float position,
                               float jobNumber, float todaysBase) {
  rt::Console& console = state.console;
  Task2Goes goes = Task2Goes::On;
  // The member record is held from its read to its rewrite, so that a report
  // of a job done at another station waits for the rewrite and is never
  // undone by it. A report cut short there earlier is settled first.
  state.memberFile.holdRecord(personNumber, [&] {
    goes = Task2Goes::On;
    df::settleReport(state.memberFile, state.calendar, personNumber);
    df::MemberRecord member = df::memberOfRecordRead(state.memberFile);
    if (member.currentJob == 1) {
      console.acknowledge("return to sign-on and select a task");
      rt::pause(console.env());
      goes = Task2Goes::Ends;
      return false;
    }

    if (const std::optional<df::SchedulePair> dropped =
            df::giveJob(member, position, jobNumber, todaysBase)) {
      console.printLine({"We dropped ", descriptionOf(state, dropped->job), dropped->position});
      rt::pause(console.env());
    }

    // The record is in the member file's buffer from the read above, so its
    // four opaque fields go back exactly as they came.
    df::setChangedMemberFields(state.memberFile, member);
    return true;
  });
  return goes;
}

}  // namespace planner
