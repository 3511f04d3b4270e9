#pragma once
// Day numbers and day blocks.
//
// Day numbers 1 to 9 are Monday to Sunday, 8 all week long, 9 any day of the
// week; the day index is the day number - 1. Day number d owns the block of
// 100 x scale slots from dayBase(d) + 1 to lastSlot(d): Monday 1-100, Tuesday
// 101-200, ... day 9 801-900.

namespace df {

inline constexpr float kScaleFactor = 1;
inline constexpr float kDayBlockSize = 100 * kScaleFactor;

// The slot just before day d's block (0 for day 1).
float dayBase(float dayNumber);
float firstSlot(float dayNumber);
float lastSlot(float dayNumber);

// The day index whose block holds slot w: the largest i from 8 down for which
// 100 x scale x i is below w. Every slot above 900 falls to index 8, and a slot
// that is not whole falls into the block of the next whole number above it.
// Below slot 1 there is no day: the result is -1 for w <= 0.
int dayIndexOfSlot(float slot);

}  // namespace df
