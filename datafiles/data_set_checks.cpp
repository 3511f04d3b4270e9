#include "datafiles/data_set_checks.h"

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"

namespace df {

std::optional<std::string> damageInRecordCounts(float calendarRecords, float jobRecords,
                                                float countRecords) {
  if (calendarRecords < kSlotCount) return kCalendarFile;
  if (jobRecords < 1) return kJobRosterFile;
  if (countRecords < 1) return kRosterCountsFile;
  return std::nullopt;
}

// A count that names records its roster does not hold is the counts' damage:
// the roster's records are whole, each one as it was written.
std::optional<std::string> damageInRosterCounts(const RosterCounts& counts, float jobRecords) {
  if (counts.memberCount < 0 || counts.jobCount < 1 || counts.jobCount > jobRecords)
    return kRosterCountsFile;
  return std::nullopt;
}

std::optional<std::string> damageInMemberCount(const RosterCounts& counts, float memberRecords) {
  if (counts.memberCount > memberRecords) return kRosterCountsFile;
  return std::nullopt;
}

}  // namespace df
