/*
 * Runs the main menu once df::requireRecordLocks has returned, so an error thrown there comes
 * before any menu; gives 0 when the menu returns.
 */
#include "datafiles/data_files.h"
#include "runtime/program_main.h"
#include "start/main_menu.h"

int main(int argc, char** argv) {
  return rt::runMain(
      argc, argv,
      {"START",
       "the main menu of the job sharing system, for the data set in the current folder",
       {}},
      [](rt::Console& console, const rt::Command&) {
        df::requireRecordLocks();
        start::runMainMenu(console);
        return 0;
      });
}
