#pragma once
// DUTIES' tidy of every member's schedule list (datafiles/schedule_lists.h):
// choice 6, behind the security number, shows what it would change and asks
// before it changes it; --tidy-lists does it after the security number read
// from standard input, --tidy-lists --dry-run prints what it would change.

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace duties {

void tidyListsChoice(rt::Console& console);
int tidyListsForm(rt::Console& console, const rt::Operands& operands);
int tidyListsDryRun(rt::Console& console, const rt::Operands& operands);

}  // namespace duties
