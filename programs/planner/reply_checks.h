#pragma once
// Tests of typed numbers before they become day numbers or positions. Record
// numbers are checked against the roster counts with df::namesRecord.

#include "datafiles/record_file.h"
#include "datafiles/slot_record.h"

namespace planner {

// The highest slot number task 2 places a job in. A position is kept as a
// 16-bit integer in the member records, where 32767 (NONE) marks an entry
// without a job, so no higher slot can be named there; it also bounds how far
// an append past the last day block can lengthen DATA4. A higher position is
// never at the end of a day's list.
inline constexpr float kHighestPosition = df::kNone - 1;

// True for the day numbers 1 to 9.
inline bool isDayNumber(float day) {
  return day >= 1 && day <= 9 && df::isWholeNumber(day);
}

}  // namespace planner
