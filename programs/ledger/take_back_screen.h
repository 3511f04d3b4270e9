#pragma once
// LEDGER's take-back of a report, the manager's, behind the security number:
// any report of the last four weeks (datafiles/report_take_back.h). In the
// dialogue (choice 15) the manager picks the member and one of the member's
// reports of those weeks, newest first; the form for scripts names the member
// and the report's DONE AT as the history writes it.

#include "programs/ledger/public_record.h"
#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace ledger {

void takeBackAReport(rt::Console& console, PublicRecord& record);

// --take-back MEMBER WHEN, the security number from standard input.
int takeBackWithoutDialogue(rt::Console& console, const rt::Operands& operands);

}  // namespace ledger
