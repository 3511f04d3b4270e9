#pragma once
// What in DUTIES is the manager's alone asks for the security number first,
// checked as PLANNER checks it: the share-out of the open jobs (choice 5) and
// a change of a job's value (choice 4), since a value moves every member's
// share (the tidy of the members' lists asks in its own words, tidy_lists). A
// description, a new job, or CREW's names and new members move no share, and
// need no number.

#include <string_view>

#include "runtime/terminal/console.h"

namespace duties {

// True when the number is right; otherwise false after "GO SEE THE MANAGER",
// followed by `whatStays` where it is given ("ITS VALUE STAYS 5.").
bool managerKnowsTheSecurityNumber(rt::Console& console, std::string_view whatStays = {});

}  // namespace duties
