#pragma once
// CREW: the member roster. Lists the members (person number, name, current
// job) a screen at a time, or puts one new member on the roster, keeping the
// member count in COUNTER5 in step, and keeps the members' away periods. Ends by chaining to START.

#include "runtime/terminal/console.h"

namespace crew {

[[noreturn]] void runCrew(rt::Console& console);

}  // namespace crew
