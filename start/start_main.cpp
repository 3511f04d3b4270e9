#include "datafiles/data_files.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"
#include "start/main_menu.h"

int main(int argc, char** argv) {
  const rt::CommandLine line{
      "START",
      "the main menu of the job sharing system, for the data set in the current folder",
      {}};
  const rt::Command command = rt::readCommandLine(line, argc, argv);
  if (command.answered) return *command.answered;
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] {
    df::requireRecordLocks();
    start::runMainMenu(console);
  });
}
