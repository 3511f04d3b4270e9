#pragma once
// The program-wide error trap. A program may install one handler for its whole
// run; every run-time error raised inside `trapped` reaches it with its code.
// Resume performs the failed operation again from its start; Stop disables the
// trap, so the error goes on to the run-time error report and the program stops.
// Without a handler every run-time error stops the program. An exception of
// the standard library reaches the handler as the run-time error it stands for.

#include <exception>
#include <functional>

#include "runtime/errors/runtime_error.h"

namespace rt {

enum class TrapAnswer { Resume, Stop };
using TrapHandler = std::function<TrapAnswer(const RuntimeError&)>;

void installErrorTrap(TrapHandler handler);
void disableErrorTrap();
// True while a handler is installed.
bool errorTrapInstalled();

// Asks the installed handler about `e`: true to perform the operation again.
bool resumeAfter(const RuntimeError& e);

// Runs one operation under the trap. The operation must leave everything as it
// was when it fails, so that repeating it is the same as doing it once.
template <class Operation>
decltype(auto) trapped(Operation&& operation) {
  for (;;) {
    try {
      return operation();
    } catch (const RuntimeError& e) {
      if (!resumeAfter(e)) throw;
    } catch (const std::exception& e) {
      // Out of memory, or a library call that failed its own way: an error
      // with a code like any other, never an abort.
      const RuntimeError error = runtimeErrorOf(e);
      if (!resumeAfter(error)) throw error;
    }
  }
}

}  // namespace rt
