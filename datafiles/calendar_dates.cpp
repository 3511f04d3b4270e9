/*
 * Converts between day counts, ten-character text and local clock readings, and finds a week by
 * stepping back from a date to its Monday; working in day counts keeps that step right across
 * month and year ends.
 */
#include "datafiles/calendar_dates.h"

#include <cctype>
#include <cstdio>

namespace df {

using namespace std::chrono;

std::string dateText(Date date) {
  const year_month_day ymd{date};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::optional<Date> parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      parts[p] = parts[p] * 10 + (text[i] - '0');
    }
  }
  const year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                           day{static_cast<unsigned>(parts[2])}};
  // Year 0 passes ok(), so it is refused separately; ok() refuses days the month lacks, such as
  // 2027-02-29.
  if (parts[0] < 1 || !ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

Date dateOf(const rt::LocalMoment& moment) {
  return sys_days{year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                                 day{static_cast<unsigned>(moment.day)}}};
}

Date today() {
  return dateOf(rt::localMomentNow());
}

int dayNumberOf(Date date) {
  // ISO numbering makes Sunday 7, not 0, and mondayOf relies on that.
  return static_cast<int>(weekday{date}.iso_encoding());
}

Date mondayOf(Date date) {
  // Sunday 2027-01-10 is day 7, so 6 days back gives 2027-01-04; a Monday stays put.
  return date - days{dayNumberOf(date) - 1};
}

Week thisWeek() {
  return {mondayOf(today())};
}

}  // namespace df
