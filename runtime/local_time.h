#pragma once
// The local date and time, for the records people read (the history of jobs
// done) and for names of files kept aside or backed up.

#include <string>

namespace rt {

// Now, ISO 8601 to the second: "2026-12-23T20:16:39".
std::string localDateTimeNow();

// The same, `days` whole days before now.
std::string localDateTimeDaysAgo(int days);

// Now, for a file name: "2026-12-23-201639".
std::string localDateTimeForName();

}  // namespace rt
