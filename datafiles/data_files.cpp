#include "datafiles/data_files.h"

#include "datafiles/day_totals.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "runtime/lock_probe.h"

namespace df {

const std::vector<std::string>& dataFileNames() {
  static const std::vector<std::string> kNames{kCalendarFile, kDayTotalsFile, kJobRosterFile,
                                               kRosterCountsFile, kMemberFile};
  return kNames;
}

void requireRecordLocks() {
  rt::requireRecordLocks(dataFileNames());
}

}  // namespace df
