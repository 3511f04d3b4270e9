// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts.
#include <string_view>

#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"
#include "siblings/common/file_in_use.h"
#include "siblings/setup/setup_dialogue.h"

int main(int argc, char** argv) {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  int status = 0;
  int ran = rt::runProgram(env, [&] {
    siblings::waitOutFilesInUse(console);
    if (argc == 1) siblings::runSetup(console);
    if (argc == 2 && std::string_view(argv[1]) == "--sample") {
      status = siblings::writeSample(console);
      return;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--backup") {
      status = siblings::keepCopyWithoutDialogue(console);
      return;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--restore") {
      status = siblings::putBackWithoutDialogue(console, argv[2]);
      return;
    }
    console.printLine({"USE: SETUP                    MAKE A NEW DATA SET HERE, BY A DIALOGUE"});
    console.printLine({"     SETUP --sample           MAKE THE SAMPLE DATA SET HERE"});
    console.printLine({"     SETUP --backup           KEEP A COPY OF THE DATA SET HERE"});
    console.printLine({"     SETUP --restore FOLDER   PUT BACK THE COPY IN FOLDER"});
    status = 2;
  });
  return ran != 0 ? ran : status;
}
