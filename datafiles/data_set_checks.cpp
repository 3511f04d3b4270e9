#include "datafiles/data_set_checks.h"

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"

namespace df {

std::optional<std::string> damageInRecordCounts(const HoldsRecords& calendar,
                                                const HoldsRecords& jobs,
                                                const HoldsRecords& counts) {
  if (!calendar(kSlotCount)) return kCalendarFile;
  if (!jobs(1)) return kJobRosterFile;
  if (!counts(1)) return kRosterCountsFile;
  return std::nullopt;
}

// A count that names records its roster does not hold is the counts' damage:
// the roster's records are whole, each one as it was written.
std::optional<std::string> damageInRosterCounts(const RosterCounts& counts,
                                                const HoldsRecords& jobs) {
  if (counts.memberCount < 0 || counts.jobCount < 1 || !jobs(counts.jobCount))
    return kRosterCountsFile;
  return std::nullopt;
}

std::optional<std::string> damageInMemberCount(const RosterCounts& counts,
                                               const HoldsRecords& members) {
  if (!members(counts.memberCount)) return kRosterCountsFile;
  return std::nullopt;
}

}  // namespace df
