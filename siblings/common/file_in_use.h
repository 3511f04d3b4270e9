#pragma once
// The stand-ins wait out a file held by another station with the runtime's
// wait (rt::installFileInUseWait), showing "PLEASE WAIT" the first time only.

#include "runtime/console.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console);

// The whole run of a stand-in that takes no argument: on the real console,
// waiting out files in use, with the run-time error report as its one way to
// fail. Gives the program's exit status.
int runStandIn(void (*program)(rt::Console&));

}  // namespace siblings
