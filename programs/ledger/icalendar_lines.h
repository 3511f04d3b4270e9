#pragma once
// The content lines of an iCalendar file (RFC 5545), written as they are
// made, so that a calendar of any size costs one line of memory.
//
// A content line is NAME, its parameters (";VALUE=DATE"), ":" and the value,
// ended by CR LF. A line longer than 75 octets is folded: CR LF and one blank
// before each further part, so that no physical line (its blank included)
// passes 75 octets, and never inside a UTF-8 character (a reader that unfolds
// byte by byte would otherwise see two broken characters).

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/changes/file_replacement.h"

namespace ledger {

class ICalendarLines {
 public:
  explicit ICalendarLines(const rt::ContentSink& sink) : sink_(sink) {}

  // `head` is the name with its parameters; the value is written as given.
  void line(std::string_view head, std::string_view value);

 private:
  const rt::ContentSink& sink_;
  std::string folded_;  // the line being written, reused from line to line
};

inline constexpr size_t kICalendarLineOctets = 75;

// A TEXT value: backslash, semicolon and comma escaped with a backslash, a
// line feed as \n (a carriage return before it dropped).
std::string icalendarText(std::string_view text);

// DATE, "20270104".
std::string icalendarDate(int year, int month, int day);
// DATE-TIME in UTC of seconds since the epoch, "20270104T113628Z".
std::string icalendarUtcTime(std::int64_t secondsSinceEpoch);
// A DURATION of hours and minutes after the start: "PT8H", "PT7H30M", "PT0S".
std::string icalendarDuration(int hours, int minutes);

}  // namespace ledger
