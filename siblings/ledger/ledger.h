#pragma once
// LEDGER: the public record. A summary screen gives each day's block, list,
// next free slot and day total; a day number shows that day's list a screen at
// a time, with its total and the slot where a job added to it goes, so that
// the manager can read off the person, slot and job numbers PLANNER asks for.
// Choices 11 and 12 show the history of jobs done and the members' share. It
// only reads the data files, and ends by chaining to START.

#include "runtime/console.h"

namespace siblings {

[[noreturn]] void runLedger(rt::Console& console);

}  // namespace siblings
