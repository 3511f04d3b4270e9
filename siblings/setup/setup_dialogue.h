#pragma once
// SETUP: starts up the entire system. The dialogue asks for the security
// number (twice, never echoed), the members' names and the jobs with their
// values, and only then writes a new data set into the current directory
// (data_set_builder.h). Where a data set is already in place it asks first and
// leaves it untouched unless told to replace it. It ends by chaining to START.

#include "runtime/console.h"

namespace siblings {

// The dialogue; does not return (chains to START).
[[noreturn]] void runSetup(rt::Console& console);

// `SETUP --sample`: writes the sample data set without a dialogue, says what it
// made and its security number, and ends without chaining. Gives the exit
// status: 1 where a data set is already in place (it is left alone).
int writeSample(rt::Console& console);

}  // namespace siblings
