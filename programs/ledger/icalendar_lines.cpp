/*
 * Builds iCalendar content lines and the values that go into them. The helper functions turn text,
 * dates, moments and durations into value strings, and the line method joins a head and a value,
 * folds the result and hands it to the sink in one call. The method does no escaping itself, so
 * free text must go through icalendarText first.
 */
#include "programs/ledger/icalendar_lines.h"

#include <chrono>
#include <cstdio>

namespace ledger {

namespace {

bool continuesACharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void ICalendarLines::line(std::string_view head, std::string_view value) {
  folded_.clear();
  size_t onThisLine = 0;
  // The count of octets runs on across head, colon and value, so a fold can fall in any of them. A
  // line of 100 ASCII characters becomes 75 octets, then a blank and the other 25.
  auto add = [&](std::string_view part) {
    for (size_t i = 0; i < part.size();) {
      // The whole character that starts here: never split across a fold.
      size_t end = i + 1;
      while (end < part.size() && continuesACharacter(part[end])) ++end;
      const size_t width = end - i;
      if (onThisLine + width > kICalendarLineOctets) {
        folded_ += "\r\n ";
        // The blank that opens the new part counts towards its 75 octets, which leaves 74 for
        // content.
        onThisLine = 1;
      }
      folded_.append(part.substr(i, width));
      onThisLine += width;
      i = end;
    }
  };
  add(head);
  add(":");
  add(value);
  folded_ += "\r\n";
  sink_(folded_);
}

std::string icalendarText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
      case ';':
      case ',':
        escaped += '\\';
        escaped += c;
        break;
      case '\r':
        // This break leaves the switch, not the loop: the line feed that follows writes the single
        // \n for the pair. A carriage return standing alone becomes \n itself.
        if (i + 1 < text.size() && text[i + 1] == '\n') break;
        escaped += "\\n";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string icalendarDate(int year, int month, int day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

std::string icalendarUtcTime(std::int64_t secondsSinceEpoch) {
  using namespace std::chrono;
  const sys_seconds moment{seconds{secondsSinceEpoch}};
  // Rounding down, not towards zero, keeps the time of day positive before 1970: -1 gives
  // 19691231T235959Z.
  const sys_days day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{moment - day};
  char text[24];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

std::string icalendarDuration(int hours, int minutes) {
  // Without this case the result would be a bare PT, as parts that are zero are left out below.
  if (hours == 0 && minutes == 0) return "PT0S";
  std::string text = "PT";
  if (hours > 0) text += std::to_string(hours) + "H";
  if (minutes > 0) text += std::to_string(minutes) + "M";
  return text;
}

}  // namespace ledger
