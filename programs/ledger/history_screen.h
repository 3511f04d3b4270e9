#pragma once
// LEDGER's "WHO HAS DONE WHAT": the history of jobs done (HISTORY.CSV), newest
// first, a screen at a time, for everybody or for one member. A report taken
// back is shown with BACK for its value, a job skipped with SKIP, and neither
// counts in the sum; the take-back's own line is not shown. A damaged
// history is shown as far as it can be read, with a line saying how many of
// its lines were left out.

#include "programs/ledger/public_record.h"
#include "runtime/terminal/console.h"

namespace ledger {

void showWhoHasDoneWhat(rt::Console& console, PublicRecord& record);

// The line that tells how many lines of the history could not be read; empty
// when there were none.
std::string skippedLinesNote(int skippedLines);

}  // namespace ledger
