#pragma once
// The menu of a roster program (CREW, DUTIES): see the whole roster, put one
// new entry on it, go back to the main menu (3, the number it always had), or
// correct an entry (4), and where the roster has one, a further choice (5).
// Where the folder holds no data
// set it says so first. Ends by chaining to START.

#include <string_view>

#include "runtime/terminal/console.h"

namespace dialogue {

struct RosterMenu {
  std::string_view heading;     // "THE MEMBERS"
  std::string_view seeLine;     // "   1 - SEE ALL THE MEMBERS"
  std::string_view addLine;     // "   2 - PUT SOMEBODY NEW ON THE ROSTER"
  std::string_view changeLine;  // "   4 - CHANGE A MEMBER'S NAME"
  void (*see)(rt::Console&);
  void (*add)(rt::Console&);
  void (*change)(rt::Console&);
  std::string_view furtherLine = {};  // "   5 - SHARE OUT THE JOBS THAT NOBODY HAS"
  void (*further)(rt::Console&) = nullptr;
  std::string_view sixthLine = {};  // "   6 - TIDY EVERY MEMBER'S SCHEDULE LIST"
  void (*sixth)(rt::Console&) = nullptr;
};

[[noreturn]] void runRosterMenu(rt::Console& console, const RosterMenu& menu);

}  // namespace dialogue
