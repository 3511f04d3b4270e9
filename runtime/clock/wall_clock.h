#pragma once
// The local date and time of day, for what the programs stamp with the moment
// they made it (the copies of a data set, the week written to files, the
// history of jobs done).

#include <string>

namespace rt {

struct LocalMoment {
  int year = 0, month = 0, day = 0;  // month and day from 1
  int hour = 0, minute = 0, second = 0;
};

LocalMoment localMomentNow();
// Seconds since 1970-01-01 00:00:00 UTC, for what is stamped in UTC (a
// calendar's events).
long long secondsSinceEpochNow();
// The moment `days` whole days (of 24 hours) before now.
LocalMoment localMomentDaysAgo(int days);

// "2026-12-23 21:05:09"
std::string momentText(const LocalMoment& moment);
// "2026-12-23T21:05:09": ISO 8601, as the history of jobs done keeps it.
std::string isoMomentText(const LocalMoment& moment);
// "2026-12-23-210509", for a file name.
std::string momentForName(const LocalMoment& moment);

}  // namespace rt
