/*
 * Starts PLANNER under the shared program frame and hands the console to the calendar run, whose
 * result becomes that of the program. Two preparations come first, in this order: the file-in-use
 * wait is installed, then the data set is claimed, so the wait is already in place during the
 * claim.
 */
#include <string>
#include <utility>

#include "datafiles/data_files.h"
#include "programs/dialogue/program_run.h"
#include "programs/planner/calendar_run.h"
#include "runtime/program/claim_of_the_run.h"
#include "runtime/program/file_in_use_wait.h"
#include "runtime/program/program_main.h"

int main(int argc, char** argv) {
  return rt::runMain(argc, argv, {"PLANNER", "arranges the week's jobs, assigns members", {}},
                     [](rt::Console& console, const rt::Command&) {
                       // Only while a put-back of the data set is in progress.
                       rt::installFileInUseWait(
                           console, [told = false](const rt::RuntimeError&) mutable {
                             // `told` lives in the closure, so the first call returns PLEASE WAIT
                             // and later calls an empty text.
                             return std::exchange(told, true) ? std::string() : "PLEASE WAIT";
                           });
                       rt::claimDataSetForTheRun(
                           [&console](const std::string& problem) {
                             dialogue::tellClaimFileProblem(console, problem);
                           },
                           df::requireRecordLocks);
                       return planner::runCalendar(console);
                     });
}
