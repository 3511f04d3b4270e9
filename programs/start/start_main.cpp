#include "datafiles/data_files.h"
#include "programs/start/main_menu.h"
#include "runtime/program/program_main.h"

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
