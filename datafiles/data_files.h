#pragma once
// The data set's files as a whole: the five data files the programs share, each
// under its fixed name in the current directory, with PLANNER's setting file and
// the history of jobs done beside them.

#include <string>
#include <vector>

namespace df {

// DATA4, DATA3, JOBS2, COUNTER5 and RECORDS1.
const std::vector<std::string>& dataFileNames();

// What a copy of the data set holds: the five data files, PLANNER.CFG,
// HISTORY.CSV and AWAY.DAT (the last two only where there are).
const std::vector<std::string>& keptFileNames();

// True when all five data files are in place.
bool dataSetPresent();
// True when any of the five data files or PLANNER.CFG is in place: making a
// new data set here would replace something.
bool anyOfDataSetPresent();

// Stops with run-time error 73 where the file system of the data set has no
// record locks at all (runtime/files/lock_probe.h); every program calls it first.
void requireRecordLocks();

}  // namespace df
