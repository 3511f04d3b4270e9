#include "datafiles/data_files.h"
#include "programs/planner/calendar_run.h"
#include "runtime/program/program_main.h"

int main(int argc, char** argv) {
  return rt::runMain(argc, argv,
                     {"PLANNER",
                      "arranges the weekly calendar of the data set in the current folder and "
                      "assigns members to jobs",
                      {}},
                     [](rt::Console& console, const rt::Command&) {
                       df::requireRecordLocks();
                       return planner::runCalendar(console);
                     });
}
