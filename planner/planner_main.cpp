/*
 * Runs the calendar as a command-line program: a command line that is already answered ends it at
 * once, otherwise the lock check comes before the calendar run.
 */
#include "datafiles/data_files.h"
#include "planner/calendar_run.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"

int main(int argc, char** argv) {
  const rt::CommandLine line{
      "PLANNER",
      "arranges the weekly calendar of the data set in the current folder and assigns members to "
      "jobs",
      {}};
  const rt::Command command = rt::readCommandLine(line, argc, argv);
  if (command.answered) return *command.answered;
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  int status = 0;
  const int runStatus = rt::runProgram(env, [&] {
    df::requireRecordLocks();
    status = planner::runCalendar(console);
  });
  // A nonzero status from runProgram takes precedence over the calendar's own.
  return runStatus != 0 ? runStatus : status;
}
