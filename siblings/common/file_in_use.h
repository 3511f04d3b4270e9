#pragma once
// Stations share the data files, and another station may hold one for the
// length of a single operation. The stand-ins wait that out: an operation
// refused with the file-in-use error (70) is performed again after a short
// sleep, for as long as it takes, with "PLEASE WAIT" on the screen the first
// time. Every other run-time error stops the program with its report.

#include "runtime/console.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console);

// The whole run of a stand-in that takes no argument: on the real console,
// waiting out files in use, with the run-time error report as its one way to
// fail. Gives the program's exit status.
int runStandIn(void (*program)(rt::Console&));

}  // namespace siblings
