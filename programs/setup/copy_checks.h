#pragma once
// Whether a copy of the data set may be put back: it must be a data set that
// PLANNER would load, and whole across its files.
//   - the five data files and PLANNER.CFG are in it (the history may be
//     missing), each within the length its layout allows;
//   - the record files pass PLANNER's checks (datafiles/data_set_checks.h);
//   - DATA3 holds exactly 19 numbers; each end pointer is a whole slot number
//     inside its day's block (day 9: up to the calendar's last slot), within
//     DATA4; each day total is the sum of its list as the calendar holds it
//     (within the rounding of single precision);
//   - every member the counts name has a current job and schedule jobs within
//     the job roster, and a current position and schedule positions that are
//     slots of the calendar (or no slot);
//   - PLANNER.CFG holds a valid security line;
//   - AWAY.DAT, where there is one, is as its writers write it.

#include <optional>
#include <string>
#include <vector>

namespace setup {

// The files of a copy, as read, in the order of df::keptFileNames(): nullopt
// where one is missing (the history and AWAY.DAT may be). The history is not read (it is copied as
// a stream): only whether it is there counts.
using CopyFiles = std::vector<std::optional<std::string>>;

// The most that each kept file may hold, by its layout; the history has no
// bound.
size_t lengthLimitOf(const std::string& name);

// What a copy holds, as far as it can be put back.
struct CopyContents {
  std::string problem;  // empty when the copy is whole and valid
  float memberCount = 0;
  float jobCount = 0;
  bool hasHistory = false;
};
CopyContents judgeCopyFiles(const CopyFiles& files);

}  // namespace setup
