#pragma once
// Starting, ending and chaining a program.

#include <functional>
#include <string>

#include "runtime/terminal/env.h"

namespace rt {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no
// file opened later takes one of them: with standard output closed, the first
// data file opened would otherwise receive every screen line. False when that
// cannot be done. Called before anything else is opened.
bool openMissingStandardStreams();

// Runs a program's main routine, standard streams made sure of first and a
// file-size limit turned into a refused write. A normal return is END
// (status 0); a run-time error that reaches here gets the run-time error report on standard error
// and status 1.
int runProgram(Env& env, const std::function<void()>& mainRoutine);

// Ends this program and starts `name` in its place. The caller closes its
// files first; standard input and output pass on unchanged.
[[noreturn]] void chainTo(Env& env, const std::string& name);

}  // namespace rt
