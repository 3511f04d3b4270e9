/*
 * Tests for a data set before the caller opens any record file, and explains the way forward when
 * there is none.
 */
#include "programs/dialogue/data_set_screen.h"

#include "datafiles/data_files.h"
#include "programs/dialogue/screen.h"

namespace dialogue {

bool dataSetReadyOrExplain(rt::Console& console, std::string_view heading) {
  if (df::dataSetPresent()) return true;
  showHeading(console, heading);
  console.printLine();
  console.printLine({"THERE IS NO DATA SET IN THIS FOLDER YET."});
  console.printLine({"CHOOSE 6 AT THE MAIN MENU TO START UP THE SYSTEM."});
  console.printLine();
  // The wait keeps the explanation on the screen until it is answered.
  console.acknowledge(kPressReturn);
  return false;
}

}  // namespace dialogue
