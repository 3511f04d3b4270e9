#pragma once
// DUTIES' share-out of the jobs that nobody has (choice 5), and the same
// proposal printed for a look before the week (DUTIES --share-out --dry-run).
//
// The choice asks for the security number, checked as PLANNER checks it (a
// wrong one changes nothing), and for today's day number, as PLANNER's task 2
// does, for the member schedule update. It shows the proposal a screen at a
// time: each slot with its day, job, value and the member proposed; the
// members left out and why; each member's load before and after, and the
// group's average. Only a yes to "DO YOU WISH TO PLACE THESE (Y/N)?" places
// the jobs, each as share_out_week.h describes.

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace duties {

void shareOutJobs(rt::Console& console);

// The dry run's form: prints the proposal and changes nothing.
int printShareOut(rt::Console& console, const rt::Operands& operands);

}  // namespace duties
