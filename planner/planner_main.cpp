#include "planner/calendar_run.h"
#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"

int main() {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  int status = 0;
  const int runStatus = rt::runProgram(env, [&] { status = planner::runCalendar(console); });
  return runStatus != 0 ? runStatus : status;
}
