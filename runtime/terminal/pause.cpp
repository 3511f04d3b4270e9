/*
 * Flushes the screen, then sleeps again for whatever is left after an early wake-up.
 */
#include "runtime/terminal/pause.h"

namespace rt {

void pause(Env& env) {
  env.flush();
  const double start = env.monotonicSeconds();
  for (;;) {
    double left = kPauseSeconds - (env.monotonicSeconds() - start);
    if (left <= 0) return;
    env.sleepFor(left);
  }
}

}  // namespace rt
