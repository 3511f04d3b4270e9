#include "runtime/console.h"
#include "runtime/env.h"
#include "runtime/program.h"
#include "start/main_menu.h"

int main() {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] { start::runMainMenu(console); });
}
