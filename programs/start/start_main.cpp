/*
 * Calls requireRecordLocks before the menu, so that a failure there comes before any program can
 * be chosen; leaving the menu returns 0.
 */
#include "datafiles/data_files.h"
#include "programs/start/main_menu.h"
#include "runtime/program/program_main.h"

int main(int argc, char** argv) {
  return rt::runMain(argc, argv, {"START", "the job sharing system's main menu", {}},
                     [](rt::Console& console, const rt::Command&) {
                       df::requireRecordLocks();
                       start::runMainMenu(console);
                       return 0;
                     });
}
