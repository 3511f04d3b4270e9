#pragma once
// The pause: three seconds on the monotonic clock, asleep, reading no key.
// Being monotonic, it ends the same across midnight.

#include "runtime/terminal/env.h"

namespace rt {

inline constexpr double kPauseSeconds = 3.0;

void pause(Env& env);

}  // namespace rt
