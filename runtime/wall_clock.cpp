/*
 * Takes the current local time as calendar fields and formats such fields as text.
 */
#include "runtime/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace rt {

LocalMoment localMomentNow() {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string momentText(const LocalMoment& m) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour,
                m.minute, m.second);
  return text;
}

}  // namespace rt
