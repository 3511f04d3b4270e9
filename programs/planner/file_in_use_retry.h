#pragma once
// The file-in-use retry, PLANNER's one error trap for the whole run: the
// program frame's wait (rt::installFileInUseWait) with PLANNER's count of "please
// wait" lines.
//
// Error 70 (a file held by another station): the retry counter goes up by 1;
// when it reaches 1, "please wait" is printed and the counter set to -20, so
// the line appears at the 1st, 22nd, 43rd ... such error of the run. Any other
// error: the trap steps aside, so the error report follows and the program
// stops.

#include "runtime/errors/error_trap.h"
#include "runtime/terminal/console.h"

namespace planner {

// The trap's answer to one run-time error.
rt::TrapAnswer answerFileInUse(rt::Console& console, int& retryCounter, const rt::RuntimeError& e);

// Installs the retry as the program's error trap; `retryCounter` must outlive it.
void installFileInUseRetry(rt::Console& console, int& retryCounter);

}  // namespace planner
