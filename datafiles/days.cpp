#include "datafiles/days.h"

namespace df {

float dayBase(float d) { return (d * 100 - 100) * kScaleFactor; }
float firstSlot(float d) { return (d * 100 - 100) * kScaleFactor + 1; }
float lastSlot(float d) { return 100 * kScaleFactor + firstSlot(d) - 1; }

int dayIndexOfSlot(float w) {
  if (!(w > 0)) return -1;
  int i = 8;
  while (100 * kScaleFactor * static_cast<float>(i) >= w) --i;
  return i;
}

}  // namespace df
