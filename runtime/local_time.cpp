/*
 * Formats the local time, now or some 24-hour days back, through one strftime helper.
 */
#include "runtime/local_time.h"

#include <ctime>

namespace rt {

namespace {

constexpr const char* kIsoFormat = "%Y-%m-%dT%H:%M:%S";

std::string formatAt(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  // strftime gives 0 where the text and its NUL exceed 32 bytes, so a longer format would yield an
  // empty string; the ISO one takes 20.
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace

std::string localDateTimeNow() {
  return formatAt(std::time(nullptr), kIsoFormat);
}

std::string localDateTimeDaysAgo(int days) {
  return formatAt(std::time(nullptr) - static_cast<std::time_t>(days) * 24 * 60 * 60, kIsoFormat);
}

std::string localDateTimeForName() {
  return formatAt(std::time(nullptr), "%Y-%m-%d-%H%M%S");
}

}  // namespace rt
