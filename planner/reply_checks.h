#pragma once
// Tests of typed numbers before they become record numbers or day numbers.
// Every reply is a single-precision real; a record file takes only whole
// numbers from 1 up, and the roster counts say which records exist.

#include <cmath>

namespace planner {

// The highest slot number task 2 places a job in. A position is kept as a
// 16-bit integer in the member records, where 32767 (NONE) marks an entry
// without a job, so no higher slot can be named there; it also bounds how far
// an append past the last day block can lengthen DATA4. A higher position is
// never at the end of a day's list.
inline constexpr float kHighestPosition = 32766;

inline bool isWholeNumber(float value) {
  return std::trunc(value) == value;
}

// True when `number` names one of the records 1 to `count`.
inline bool namesRecord(float number, float count) {
  return number >= 1 && number <= count && isWholeNumber(number);
}

// True for the day numbers 1 to 9.
inline bool isDayNumber(float day) {
  return day >= 1 && day <= 9 && isWholeNumber(day);
}

}  // namespace planner
