#pragma once
// LEDGER: the public record. A summary screen gives each day's block, list,
// next free slot and day total; a day number shows that day's list a screen at
// a time, with its total and the slot where a job added to it goes, so that
// the manager can read off the person, slot and job numbers PLANNER asks for.
// Choices 11 and 12 show the history of jobs done and the members' share, 13
// writes the week to files for a printer and a spreadsheet (week_files.h). It
// only reads the data files, and ends by chaining to START.

#include <string>

#include "runtime/terminal/console.h"

namespace ledger {

[[noreturn]] void runLedger(rt::Console& console);

// `LEDGER --export FOLDER`: writes WEEK.TXT and WEEK.CSV (week_files.h) into
// FOLDER and names them in one line. Gives the exit status: 1, with the
// reason, where there is no data set or no folder of that name.
int writeWeekWithoutDialogue(rt::Console& console, const std::string& folder);

}  // namespace ledger
