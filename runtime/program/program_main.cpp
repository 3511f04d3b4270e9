/*
 * Turns command-line reading, console set-up and the guarded run into one exit status.
 */
#include "runtime/program/program_main.h"

#include "runtime/program/program.h"
#include "runtime/terminal/env.h"

namespace rt {

int runMain(int argc, char** argv, const CommandLine& line,
            const std::function<int(Console&, const Command&)>& run) {
  const Command command = readCommandLine(line, argc, argv);
  if (command.answered) return *command.answered;
  Env& env = realEnv();
  Console console(env);
  int status = 0;
  const int ran = runProgram(env, [&] { status = run(console, command); });
  // A nonzero result of runProgram wins: `run` may have been cut short, leaving status at 0.
  return ran != 0 ? ran : status;
}

}  // namespace rt
