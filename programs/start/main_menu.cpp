/*
 * Draws the menu from a table and looks the answer up in the same table, so a line on the screen
 * and the program it leads to stay together. A row with a program chains to it; the row without
 * one returns to the caller.
 */
#include "programs/start/main_menu.h"

#include <array>

#include "runtime/program/program.h"

namespace start {

namespace {

struct MenuChoice {
  float number;
  const char* line;
  const char* program;  // nullptr: end the program
};

const std::array<MenuChoice, 7> kChoices{{
    {1, "   1 - RETURN TO SIGN-ON; REPORT HAVING DONE A JOB.", "SIGNON"},
    {2, "   2 - VIEW THE PUBLIC RECORD TO OVERSEE THE SYSTEM.", "LEDGER"},
    {3, "   3 - SEE ALL THE MEMBERS, OR PUT SOMEBODY NEW ON THE ROSTER.", "CREW"},
    {4, "   4 - SEE ALL THE JOBS, OR PUT A NEW JOB ON THE ROSTER.", "DUTIES"},
    {5, "   5 - ARRANGE THE JOBS ON THE WEEKLY CALENDAR", "PLANNER"},
    {6, "   6 - START UP THE ENTIRE SYSTEM: NEW NAMES, JOBS, WEEKLY CALENDAR", "SETUP"},
    {7, "   7 - RETURN TO THE DISK OPERATING SYSTEM", nullptr},
}};

void drawMenu(rt::Console& console) {
  console.clearScreen();
  console.printLine();
  console.printLine({"                    THE JOB SHARING SYSTEM - MAIN MENU"});
  console.printLine();
  console.printLine({"WHAT TASK DO YOU WISH TO DO?"});
  for (const MenuChoice& choice : kChoices) {
    console.printLine();
    console.printLine({choice.line});
  }
  console.printLine();
}

}  // namespace

void runMainMenu(rt::Console& console) {
  for (;;) {
    drawMenu(console);
    const float choice = console.askNumber("TASK NUMBER");
    // The match is exact. A number in no row, such as 8, runs through the loop without effect, and
    // the menu is drawn again.
    for (const MenuChoice& entry : kChoices) {
      if (choice != entry.number) continue;
      if (entry.program == nullptr) return;
      rt::chainTo(console.env(), entry.program);
    }
  }
}

}  // namespace start
