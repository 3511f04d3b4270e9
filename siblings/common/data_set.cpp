/*
 * Tells whether the current folder holds a data set, going by the names df::dataFileNames gives. A
 * partial set counts as absent for dataSetPresent, yet anyOfDataSetPresent still reports it as
 * something that would be replaced. Only the latter looks at the settings file, and neither looks
 * at the history.
 */
#include "siblings/common/data_set.h"

#include "datafiles/data_files.h"
#include "runtime/os_file.h"
#include "runtime/security.h"
#include "siblings/common/screen.h"

namespace siblings {

const std::vector<std::string>& keptFileNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = df::dataFileNames();
    names.push_back(rt::kPlannerSettingsFile);
    names.push_back(kHistoryFile);
    return names;
  }();
  return kNames;
}

bool dataSetPresent() {
  for (const std::string& name : df::dataFileNames())
    if (!rt::fileExists(name)) return false;
  return true;
}

bool anyOfDataSetPresent() {
  for (const std::string& name : df::dataFileNames())
    if (rt::fileExists(name)) return true;
  return rt::fileExists(rt::kPlannerSettingsFile);
}

bool dataSetReadyOrExplain(rt::Console& console, std::string_view heading) {
  if (dataSetPresent()) return true;
  showHeading(console, heading);
  console.printLine();
  console.printLine({"THERE IS NO DATA SET IN THIS FOLDER YET."});
  console.printLine({"CHOOSE 6 AT THE MAIN MENU TO START UP THE SYSTEM."});
  console.printLine();
  // The reply is ignored; the call only holds the text on the screen until a line is entered.
  console.acknowledge(kPressReturn);
  return false;
}

}  // namespace siblings
