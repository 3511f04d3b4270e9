/*
 * Answers which files make up the data set and whether they are in place. The presence tests, the
 * lock check and the longer list for copies start from the same five names, so a name added there
 * reaches them together.
 */
#include "datafiles/data_files.h"

#include "datafiles/away_periods.h"
#include "datafiles/day_totals.h"
#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "runtime/files/lock_probe.h"
#include "runtime/files/os_file.h"

namespace df {

const std::vector<std::string>& dataFileNames() {
  static const std::vector<std::string> kNames{kCalendarFile, kDayTotalsFile, kJobRosterFile,
                                               kRosterCountsFile, kMemberFile};
  return kNames;
}

const std::vector<std::string>& keptFileNames() {
  // Built on the first call, then shared: callers hold a reference to one list that lasts until
  // the program ends.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = dataFileNames();
    names.push_back(kPlannerSettingsFile);
    names.push_back(kHistoryFile);
    names.push_back(kAwayFile);
    return names;
  }();
  return kNames;
}

bool dataSetPresent() {
  // A partly present set counts as absent.
  for (const std::string& name : dataFileNames())
    if (!rt::fileExists(name)) return false;
  return true;
}

bool anyOfDataSetPresent() {
  for (const std::string& name : dataFileNames())
    if (rt::fileExists(name)) return true;
  // With PLANNER.CFG alone in the directory this gives true while dataSetPresent gives false.
  return rt::fileExists(kPlannerSettingsFile);
}

void requireRecordLocks() {
  rt::requireRecordLocks(dataFileNames());
}

}  // namespace df
