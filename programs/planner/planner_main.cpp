#include "datafiles/data_files.h"
#include "programs/planner/calendar_run.h"
#include "runtime/program/program_main.h"

int main(int argc, char** argv) {
  return rt::runMain(argc, argv, {"PLANNER", "arranges the week's jobs, assigns members", {}},
                     [](rt::Console& console, const rt::Command&) {
                       df::requireRecordLocks();
                       return planner::runCalendar(console);
                     });
}
