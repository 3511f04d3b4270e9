/*
 * Reads the system clock, splits the time into calendar fields of the local time zone, and prints
 * such fields through one shared formatter.
 */
#include "runtime/clock/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace rt {

namespace {

LocalMoment momentAt(std::time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  // struct tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The format must take exactly six ints, year first.
std::string formatted(const char* format, const LocalMoment& m) {
  char text[80];
  std::snprintf(text, sizeof text, format, m.year, m.month, m.day, m.hour, m.minute, m.second);
  return text;
}

}  // namespace

long long secondsSinceEpochNow() {
  return static_cast<long long>(std::time(nullptr));
}

LocalMoment localMomentNow() {
  return momentAt(std::time(nullptr));
}

LocalMoment localMomentDaysAgo(int days) {
  // Goes back by elapsed seconds, so across a clock change the local hour can differ from now's.
  return momentAt(std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60);
}

std::string momentText(const LocalMoment& m) {
  return formatted("%04d-%02d-%02d %02d:%02d:%02d", m);
}

std::string isoMomentText(const LocalMoment& m) {
  return formatted("%04d-%02d-%02dT%02d:%02d:%02d", m);
}

std::string momentForName(const LocalMoment& m) {
  return formatted("%04d-%02d-%02d-%02d%02d%02d", m);
}

}  // namespace rt
