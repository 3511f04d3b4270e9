#pragma once
// Calendar dates as the data set keeps them: days on the proleptic Gregorian
// calendar (std::chrono::sys_days), written YYYY-MM-DD. The week the programs
// work on runs Monday to Sunday and is the one that holds today by the clock.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/clock/wall_clock.h"

namespace df {

using Date = std::chrono::sys_days;

// "2027-01-04"
std::string dateText(Date date);
// The date of "YYYY-MM-DD" (years 0001 to 9999, a day the month has), or
// nullopt for anything else.
std::optional<Date> parseDate(std::string_view text);

// The date of a local moment.
Date dateOf(const rt::LocalMoment& moment);
// Today by the local clock.
Date today();

// The Monday of the week that holds `date`.
Date mondayOf(Date date);
// Day number 1 to 7 (Monday to Sunday) of the week that holds `date`.
int dayNumberOf(Date date);

// A week, Monday to Sunday, by its dates.
struct Week {
  Date monday;
  Date sunday() const { return monday + std::chrono::days{6}; }
  // The date of day number 1 to 7.
  Date dateOfDay(int dayNumber) const { return monday + std::chrono::days{dayNumber - 1}; }
};

// The week that holds today by the clock: the one the share-out fills and the
// week files show.
Week thisWeek();

}  // namespace df
