#include "programs/dialogue/number_column.h"

#include <cmath>
#include <cstdio>

#include "runtime/terminal/number_form.h"

namespace dialogue {

std::string numberColumn(double value, size_t width) {
  const size_t room = width - 1;
  std::string text = rt::canonicalNumberText(static_cast<float>(std::round(value * 10) / 10));
  // The fewest digits first gives up precision only as far as it must.
  for (int digits = 6; text.size() > room && digits >= 0; --digits) {
    char shorter[32];
    std::snprintf(shorter, sizeof shorter, "%.*E", digits, value);
    text = shorter;
  }
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

}  // namespace dialogue
