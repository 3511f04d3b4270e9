#pragma once
// START, the main menu: shows the seven choices in a loop and chains to the
// program of the choice, or ends on choice 7. It opens no file.

#include "runtime/terminal/console.h"

namespace start {

// Runs the menu loop until it chains away (does not return then) or the user
// chooses 7 (returns).
void runMainMenu(rt::Console& console);

}  // namespace start
