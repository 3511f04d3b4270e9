#pragma once
// LEDGER: the public record. A summary screen gives each day's block, list,
// next free slot and day total; a day number shows that day's list a screen at
// a time, with its total and the slot where a job added to it goes, so that
// the manager can read off the person, slot and job numbers PLANNER asks for.
// Choices 11 and 12 show the history of jobs done and the members' share, 13
// writes the week to files (week_files.h) beside the data set, 14 one member's
// own jobs to the folder MEMBER-N. It only reads the data files, and ends by
// chaining to START.

#include <optional>
#include <string>

#include "runtime/terminal/console.h"

namespace ledger {

[[noreturn]] void runLedger(rt::Console& console);

// `LEDGER --export FOLDER [--member N] [--remind HH:MM]`: writes the week
// files (week_files.h) into FOLDER, of member N's own jobs where it is given,
// the calendar's reminders at HH:MM (08:00 without it), and names them in one
// line. Gives the exit status: 1, with the reason, where there is no data set,
// no folder of that name, no member N, no such time of day, or no security
// setting to name the calendar's events by.
int writeWeekWithoutDialogue(rt::Console& console, const std::string& folder,
                             std::optional<std::string> member,
                             std::optional<std::string> remind = std::nullopt);

// The folder of the data folder that LEDGER's choice 14 writes a member's
// own jobs to: MEMBER-N.
std::string memberFolderName(float member);

}  // namespace ledger
