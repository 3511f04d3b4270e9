#pragma once
// The data set's files as a whole: the five data files the programs share, each
// under its fixed name in the current directory.

#include <string>
#include <vector>

namespace df {

// DATA4, DATA3, JOBS2, COUNTER5 and RECORDS1.
const std::vector<std::string>& dataFileNames();

// Stops with run-time error 73 where the file system of the data set has no
// record locks at all (runtime/lock_probe.h); every program calls it first.
void requireRecordLocks();

}  // namespace df
