// Day numbers and the slot numbers of their blocks.
#include "datafiles/days.h"

#include <gtest/gtest.h>

namespace {

// Each day owns a block of 100 slots starting one above its base: day 3 has base 200 and slots 201
// to 300.
TEST(Days, BaseFirstAndLastSlotOfEveryDay) {
  for (int d = 1; d <= 9; ++d) {
    const auto day = static_cast<float>(d);
    EXPECT_EQ(df::dayBase(day), 100.0f * (day - 1)) << d;
    EXPECT_EQ(df::firstSlot(day), 100.0f * (day - 1) + 1) << d;
    EXPECT_EQ(df::lastSlot(day), 100.0f * day) << d;
  }
  EXPECT_EQ(df::dayBase(1), 0.0f);
  EXPECT_EQ(df::firstSlot(9), 801.0f);
  EXPECT_EQ(df::lastSlot(9), 900.0f);
  EXPECT_EQ(df::dayBase(2.5f), 150.0f) << "computed as written, for any real";
}

// Indexes count from 0 and a fraction belongs to the next slot up, so 100.5 is already index 1.
// Slots past 900 stay at 8; zero and below give -1.
TEST(Days, DayIndexOfSlot) {
  const struct {
    float slot;
    int index;
  } cases[] = {{1, 0},   {50, 0},  {100, 0}, {100.5f, 1}, {101, 1},  {200, 1}, {201, 2}, {800, 7},
               {801, 8}, {900, 8}, {901, 8}, {1000, 8},   {0.5f, 0}, {0, -1},  {-5, -1}};
  for (const auto& c : cases) EXPECT_EQ(df::dayIndexOfSlot(c.slot), c.index) << c.slot;
}

}  // namespace
