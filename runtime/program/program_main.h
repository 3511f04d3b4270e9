#pragma once
// The main routine every program of the system shares: the command line first
// (--help, --version and unknown arguments are answered there, before anything
// is opened), then the program's own run on the real console under
// rt::runProgram.

#include <functional>

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace rt {

// Gives the exit status: the command line's answer, 1 after a run-time error
// report, else what `run` gave.
int runMain(int argc, char** argv, const CommandLine& line,
            const std::function<int(Console&, const Command&)>& run);

}  // namespace rt
