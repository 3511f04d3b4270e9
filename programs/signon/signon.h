#pragma once
// SIGNON: a member, by person number, sees the current job and the schedule
// list, reports the current job done (job_done.h) and selects the current job:
// a job number and the slot where it stands in the calendar. A member whose
// current job is 1 has none, and PLANNER cannot assign that member jobs until
// one is selected here. Ends by chaining to START.

#include "runtime/terminal/console.h"

namespace signon {

[[noreturn]] void runSignon(rt::Console& console);

}  // namespace signon
