#pragma once
// The run of SIGNON, LEDGER, CREW, DUTIES and SETUP. They wait out a file held
// by another station with the program frame's wait (rt::installFileInUseWait),
// showing "PLEASE WAIT" the first time only, and show every text through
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
// A program that changes the data set holds its claim for the run (runtime/
// files/data_set_claim.h), taken before anything is read; LEDGER, which
// changes nothing by its menu, only for the forms of its command line.
enum class DataSetClaimFor { TheWholeRun, CommandLineFormsOnly };
int runWithPleaseWait(int argc, char** argv, const rt::CommandLine& line,
                      void (*program)(rt::Console&),
                      DataSetClaimFor claim = DataSetClaimFor::TheWholeRun);

}  // namespace dialogue
