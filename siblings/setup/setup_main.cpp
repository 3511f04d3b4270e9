// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests.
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
    console.printLine({"USE: SETUP            MAKE A NEW DATA SET HERE, BY A DIALOGUE"});
    console.printLine({"     SETUP --sample   MAKE THE SAMPLE DATA SET HERE"});
    status = 2;
  });
  return ran != 0 ? ran : status;
}
