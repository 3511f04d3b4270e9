/*
 * Shows the nine day choices and repeats the whole list until the reply lies from 1 to 9.
 */
#include "programs/dialogue/todays_day.h"

namespace dialogue {

float askTodaysDayNumber(rt::Console& console) {
  for (;;) {
    console.printLine();
    console.printLine({"WHAT NUMBER DAY IS TODAY?"});
    for (const char* line : {"   1 - MONDAY       4 - THURSDAY     7 - SUNDAY",
                             "   2 - TUESDAY      5 - FRIDAY       8 - ALL WEEK LONG",
                             "   3 - WEDNESDAY    6 - SATURDAY     9 - ANY DAY OF THE WEEK"}) {
      console.printLine();
      console.printLine({line});
    }
    console.printLine();
    const float day = console.askNumber(" ");
    console.printLine();
    // The number is returned as typed, without rounding: 3.5 passes, while 0 and 9.5 bring the
    // question back.
    if (!(day < 1 || day > 9)) return day;
  }
}

}  // namespace dialogue
