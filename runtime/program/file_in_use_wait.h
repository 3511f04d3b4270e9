#pragma once
// Waiting out a file held by another station.
//
// Another station holds a data file for the length of a single operation. This
// error trap waits that out: an operation refused with error 70 (file in use) is
// performed again after a sleep of 50 ms, without limit. The sleep keeps a
// waiting station from spinning and from flooding the screen. What the screen
// shows while it waits is each program's own: before every wait the trap asks
// for the line to print. Every other run-time error stops the program with its
// report.

#include <functional>
#include <string>

#include "runtime/errors/error_trap.h"
#include "runtime/terminal/console.h"

namespace rt {

inline constexpr double kFileInUseWaitSeconds = 0.05;

// Called once for each error 70 (the error given, with the file it names),
// before its wait: the line to print then, or an empty text for none.
using FileInUseNotice = std::function<std::string(const RuntimeError&)>;

// The trap's answer to one run-time error.
TrapAnswer answerFileInUse(Console& console, const FileInUseNotice& notice, const RuntimeError& e);

// Installs the wait as the program's error trap; what `notice` refers to must
// outlive it.
void installFileInUseWait(Console& console, FileInUseNotice notice);

}  // namespace rt
