#pragma once
// The data set of one folder: the five data files the programs share and the
// setting file of PLANNER, all under fixed names in the current directory.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/console.h"

namespace siblings {

// What a copy of the data set holds: the five data files, PLANNER.CFG and
// HISTORY.CSV (the last one only where there is one).
const std::vector<std::string>& keptFileNames();
inline const std::string kHistoryFile = "HISTORY.CSV";

// True when all five data files are in place.
bool dataSetPresent();
// True when any of the five data files or PLANNER.CFG is in place: making a
// new data set here would replace something.
bool anyOfDataSetPresent();

// Where the folder holds no data set: shows the program's heading, says so,
// points to choice 6 of the main menu, waits for RETURN and gives false. The
// caller then chains to START.
bool dataSetReadyOrExplain(rt::Console& console, std::string_view heading);

}  // namespace siblings
