#pragma once
// SIGNON's forms for scripts: a member's current job reported done (by the
// member or by another member), the member's last report taken back, and the
// current job skipped for the week. A skip drops a job with no credit to
// anyone, so it is the manager's: it reads the security number from standard
// input first. Status 0 when done, 1 with the reason on standard error.

#include "runtime/program/command_line.h"
#include "runtime/terminal/console.h"

namespace signon {

// --report MEMBER
int reportForm(rt::Console& console, const rt::Operands& operands);
// --report MEMBER --by OTHER
int reportByForm(rt::Console& console, const rt::Operands& operands);
// --take-back MEMBER
int takeBackForm(rt::Console& console, const rt::Operands& operands);
// --skip MEMBER
int skipForm(rt::Console& console, const rt::Operands& operands);

}  // namespace signon
