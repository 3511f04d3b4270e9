#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"
#include "siblings/ledger/ledger.h"

int main() {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] { siblings::runLedger(console); });
}
