/*
 * Runs a roster menu by calling the functions given in RosterMenu until 3 is chosen, then chains
 * to START; without a data set it chains right after the explanation.
 */
#include "programs/dialogue/roster_menu.h"

#include "programs/dialogue/data_set_screen.h"
#include "programs/dialogue/screen.h"
#include "runtime/program/program.h"

namespace dialogue {

void runRosterMenu(rt::Console& console, const RosterMenu& menu) {
  if (dialogue::dataSetReadyOrExplain(console, menu.heading)) {
    for (;;) {
      showHeading(console, menu.heading);
      std::vector<std::string> lines{std::string(menu.seeLine), std::string(menu.addLine),
                                     "   3 - RETURN TO THE MAIN MENU",
                                     std::string(menu.changeLine)};
      if (menu.further != nullptr) lines.emplace_back(menu.furtherLine);
      if (menu.sixth != nullptr) lines.emplace_back(menu.sixthLine);
      // The reply is not checked against the list: 9 or 2.5 matches no branch below and the menu
      // is shown again. Choices 5 and 6 need their function as well as the number.
      const float choice = askMenuChoice(console, "WHAT DO YOU WISH TO DO?", lines);
      if (choice == 1) menu.see(console);
      if (choice == 2) menu.add(console);
      if (choice == 4) menu.change(console);
      if (choice == 5 && menu.further != nullptr) menu.further(console);
      if (choice == 6 && menu.sixth != nullptr) menu.sixth(console);
      if (choice == 3) break;
    }
  }
  rt::chainTo(console.env(), "START");
}

}  // namespace dialogue
