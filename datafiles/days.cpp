/*
 * Converts between day numbers and calendar slots by block arithmetic.
 */
#include "datafiles/days.h"

namespace df {

float dayBase(float d) {
  return d * kDayBlockSize - kDayBlockSize;
}
float firstSlot(float d) {
  return dayBase(d) + 1;
}
float lastSlot(float d) {
  return kDayBlockSize + firstSlot(d) - 1;
}

int dayIndexOfSlot(float w) {
  // Written as a negation so that NaN also gives -1.
  if (!(w > 0)) return -1;
  int i = 8;
  while (kDayBlockSize * static_cast<float>(i) >= w) --i;
  return i;
}

}  // namespace df
