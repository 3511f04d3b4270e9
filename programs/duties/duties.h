#pragma once
// DUTIES: the job roster. Lists the jobs (job number, value, description) a
// screen at a time, puts one new job with its value on the roster, keeping
// the job count in COUNTER5 in step, corrects a job, or shares out the jobs of
// the week that nobody has (share_out.h). Ends by chaining to START.

#include "runtime/terminal/console.h"

namespace duties {

[[noreturn]] void runDuties(rt::Console& console);

}  // namespace duties
