#pragma once
// One run of PLANNER: start-up (security number, data files, roster counts,
// day totals), the task menu, exactly one task, and the end of the run (DATA3
// written back, every file closed, START chained to).

#include "runtime/terminal/console.h"

namespace planner {

inline const std::string kMainMenuProgram = "START";

// Runs PLANNER's main routine. Gives the exit status when the program ends
// here (0, or 1 when the security setting cannot be read); does not return
// when it chains away. Run-time errors other than a file in use pass out.
int runCalendar(rt::Console& console);

}  // namespace planner
