#pragma once
// The run of SIGNON, LEDGER, CREW, DUTIES and SETUP. They wait out a file held
// by another station with the program frame's wait (rt::installFileInUseWait),
// showing "PLEASE WAIT" the first time only (and, the first time they wait for
// a put-back, what for), and show every text through
// shownText: a name or description stored by anyone who can write the folder
// reaches their screens as printable text only.

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace dialogue {

void waitOutFilesInUse(rt::Console& console);

// The whole run of one of them: its command line, then on the real console,
// waiting out files in use, `program` (without arguments) or the form the
// command line asks for, with the run-time error report as the one way to fail.
// Gives the program's exit status.
//
// Each holds the data set's claim for its run (runtime/program/
// claim_of_the_run.h), taken before anything is read and let go at every
// prompt. Where the set was put back at another station while the program
// waited for a reply, the dialogue says so and goes back to the main menu;
// a form of the command line stops with the run-time error report.
int runWithPleaseWait(int argc, char** argv, const rt::CommandLine& line,
                      void (*program)(rt::Console&));

// The notice of a claim file that cannot serve, on standard error so that the
// screen stays as it is.
void tellClaimFileProblem(rt::Console& console, const std::string& problem);

}  // namespace dialogue
