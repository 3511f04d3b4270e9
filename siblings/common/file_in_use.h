#pragma once
// Stations share the data files, and another station may hold one for the
// length of a single operation. The stand-ins wait that out: an operation
// refused with the file-in-use error (70) is performed again after a short
// sleep, for as long as it takes, with "PLEASE WAIT" on the screen the first
// time. Every other run-time error stops the program with its report.

#include "runtime/command_line.h"
#include "runtime/console.h"

namespace siblings {

void waitOutFilesInUse(rt::Console& console);

// The whole run of a stand-in: its command line, then on the real console,
// waiting out files in use, `program` (without arguments) or the form the
// command line asks for, with the run-time error report as the one way to fail.
// Gives the program's exit status.
int runStandIn(int argc, char** argv, const rt::CommandLine& line, void (*program)(rt::Console&));

}  // namespace siblings
