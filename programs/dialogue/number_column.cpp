#include "programs/dialogue/number_column.h"

#include <cmath>
#include <cstdio>

#include "runtime/terminal/number_form.h"

namespace dialogue {

namespace {

// `text`, or where it does not fit `room`, `value` in the exponent form with
// the most digits that fit; right-aligned in `width` with a blank before it.
std::string fitted(std::string text, double value, size_t width) {
  const size_t room = width - 1;
  // The fewest digits first gives up precision only as far as it must.
  for (int digits = 6; text.size() > room && digits >= 0; --digits) {
    char shorter[32];
    std::snprintf(shorter, sizeof shorter, "%.*E", digits, value);
    text = shorter;
  }
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

}  // namespace

std::string numberColumn(double value, size_t width) {
  return fitted(rt::canonicalNumberText(static_cast<float>(std::round(value * 10) / 10)), value,
                width);
}

std::string printFormColumn(float value, size_t width) {
  return fitted(rt::canonicalNumberText(value), value, width);
}

}  // namespace dialogue
