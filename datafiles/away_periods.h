#pragma once
// The members' away periods, AWAY.DAT in the data folder: dated periods in
// which a member is away, so that the share-out gives them no job on those
// days and compares loads per day present. A text file of fixed lines of 28
// bytes, one a period, sorted by member and then by the first day:
//
//   bytes  0-4   the member's person number, right-aligned in blanks ("   12")
//   byte   5     a blank
//   bytes  6-15  the first day away, YYYY-MM-DD
//   byte   16    a blank
//   bytes 17-26  the last day away, YYYY-MM-DD, not before the first
//   byte   27    LF
//
//   "    2 2027-01-11 2027-01-17\n"
//
// Both days are included. A member's periods never overlap. No file: nobody
// is away.
//
// Any member can write the shared folder, so the file is read as the small
// files are: a regular file, found by the link rule, within kSmallFileLimit
// (2,340 periods), every field checked; anything else is error 72 naming it,
// and nothing is read from it. A change rewrites the file whole under its
// lock (rt::replaceFile): a crash leaves the old periods or the new.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/calendar_dates.h"

namespace df {

inline const std::string kAwayFile = "AWAY.DAT";
inline constexpr size_t kAwayLineLength = 28;
// As many lines as the small files' bound holds.
inline constexpr size_t kMostAwayPeriods = 2340;

struct AwayPeriod {
  int member = 0;
  Date first, last;  // both days away
  bool operator==(const AwayPeriod&) const = default;
};

// Sorted by member, then by first day.
using AwayPeriods = std::vector<AwayPeriod>;

// The periods of the file (none where there is no file), read under the error
// trap; a damaged file is error 72 naming it.
AwayPeriods readAwayPeriods(const std::string& path = kAwayFile);

// The periods of a file's content; nullopt where a line is not as written.
std::optional<AwayPeriods> awayPeriodsIn(std::string_view content);
// The file's content for `periods` (sorted as the file keeps them).
std::string awayFileContent(const AwayPeriods& periods);

// True when `member` is away on `date`.
bool isAway(const AwayPeriods& periods, int member, Date date);
// The days from `first` to `last` (both included) on which `member` is not
// away; 0 where `last` is before `first`.
int daysPresent(const AwayPeriods& periods, int member, Date first, Date last);
// The periods of one member, by first day.
AwayPeriods periodsOf(const AwayPeriods& periods, int member);

enum class AwayChange {
  Done,
  Overlaps,  // the new period shares a day with one of the member's
  NotFound,  // no period of the member starts on that day
  Full,      // the file holds kMostAwayPeriods already
  LastBeforeFirst,
};

// Records a period, one change of the file for every station.
AwayChange addAwayPeriod(const AwayPeriod& period, const std::string& path = kAwayFile);
// Removes the member's period that starts on `first`.
AwayChange removeAwayPeriod(int member, Date first, const std::string& path = kAwayFile);
// Gives the member's period that starts on `first` the days of `changed` (of
// the same member), in one change: NotFound, or Overlaps with another of the
// member's periods, leaves the file as it was.
AwayChange changeAwayPeriod(Date first, const AwayPeriod& changed,
                            const std::string& path = kAwayFile);

}  // namespace df
