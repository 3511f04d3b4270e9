#pragma once
// The screen a program shows where the folder holds no data set yet.

#include <string_view>

#include "runtime/terminal/console.h"

namespace dialogue {

// Where the folder holds no data set: shows the program's heading, says so,
// points to choice 6 of the main menu, waits for RETURN and gives false. The
// caller then chains to START.
bool dataSetReadyOrExplain(rt::Console& console, std::string_view heading);

}  // namespace dialogue
