#include "programs/dialogue/number_column.h"

#include <cmath>
#include <cstdio>

#include "runtime/terminal/number_form.h"

namespace dialogue {

std::string numberColumn(double value, size_t width) {
  const size_t room = width - 1;
  std::string text = rt::canonicalNumberText(static_cast<float>(std::round(value * 10) / 10));
  // The fewest digits first gives up precision only as far as it must.
  for (int digits = 6; text.size() > room && digits >= 1; --digits) {
    char shorter[32];
    std::snprintf(shorter, sizeof shorter, "%.*E", digits, value);
    text = shorter;
    // "2.000000E+12": the exponent's leading zeros are the C library's, not ours.
    if (const size_t e = text.find("E+0"); e != std::string::npos && text.size() - e == 5)
      text.erase(e + 2, 1);
  }
  return std::string(text.size() < width ? width - text.size() : 1, ' ') + text;
}

}  // namespace dialogue
