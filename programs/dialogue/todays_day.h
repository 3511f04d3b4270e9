#pragma once
// Today's day number, asked where a job is given to a member (PLANNER's task 2,
// DUTIES' share-out): the member schedule update takes today's base from it.

#include "runtime/terminal/console.h"

namespace dialogue {

// Any number from 1 to 9 passes, fractions included: it serves only as today's
// base for the schedule update, never as a record number. Any other reply
// gets the question again.
float askTodaysDayNumber(rt::Console& console);

}  // namespace dialogue
