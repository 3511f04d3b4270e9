#include "siblings/common/file_in_use.h"

#include "runtime/env.h"
#include "runtime/file_in_use_wait.h"
#include "runtime/program.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console) {
  rt::installFileInUseWait(console, [told = false]() mutable -> std::string {
    if (told) return "";
    told = true;
    return "PLEASE WAIT";
  });
}

int runStandIn(void (*program)(rt::Console&)) {
  rt::Env& env = rt::realEnv();
  rt::Console console(env);
  return rt::runProgram(env, [&] {
    waitOutFilesInUse(console);
    program(console);
  });
}

}  // namespace siblings
