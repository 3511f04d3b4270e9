#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"
#include "siblings/common/file_in_use.h"
#include "siblings/duties/duties.h"

int main() {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] {
    siblings::waitOutFilesInUse(console);
    siblings::runDuties(console);
  });
}
