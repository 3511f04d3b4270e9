#include "programs/setup/copy_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datafiles/away_periods.h"
#include "datafiles/data_files.h"
#include "datafiles/data_set_checks.h"
#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/encoding.h"
#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"

namespace setup {

namespace {

enum Index { kCalendar, kTotals, kJobs, kCounts, kMembers, kSettings, kHistory, kAway };

// No record file holds more records than a roster or the calendar may have.
constexpr size_t kMostRecords = static_cast<size_t>(df::kRosterLimit);

const std::string kDamaged = " IN IT IS DAMAGED";

float recordsOf(const std::string& content, size_t length) {
  return static_cast<float>(content.size() / length);
}

const std::uint8_t* bytesOf(const std::string& content, size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(content.data()) + offset;
}

bool isWhole(float value) {
  return std::floor(value) == value;
}

// The end pointers and totals of DATA3 against the calendar; false where the
// file holds anything else than 19 numbers of a consistent set.
bool totalsFitTheCalendar(const std::string& totals, const std::string& calendar) {
  if (totals.size() > rt::kSmallFileLimit) return false;
  df::NumberFile file;
  file.openText(df::kDayTotalsFile, totals);
  df::DayTotals dayTotals;
  try {
    if (dayTotals.load(file) != df::TotalsLoadResult::Loaded || !file.atEnd()) return false;
  } catch (const rt::RuntimeError& e) {
    if (e.code() != rt::kTypeMismatch) throw;
    return false;  // a token that is no number
  }
  const float slots = recordsOf(calendar, df::kSlotRecordLength);
  for (int i = 0; i < df::kDayCount; ++i) {
    const float day = static_cast<float>(i + 1);
    const float end = dayTotals.endPointer(i);
    const float last = i + 1 == df::kDayCount ? df::kRosterLimit : df::lastSlot(day);
    if (!isWhole(end) || end < df::dayBase(day) || end > last || end > slots) return false;
    double sum = 0, magnitude = 0;
    for (float slot = df::firstSlot(day); slot <= end; ++slot) {
      const size_t at = (static_cast<size_t>(slot) - 1) * df::kSlotRecordLength;
      df::MbfBytes value;
      std::copy_n(bytesOf(calendar, at), value.size(), value.begin());
      const double v = static_cast<float>(df::decodeMbf(value));
      sum += v;
      magnitude += std::fabs(v);
    }
    // The programs keep a total up to date in single precision, a job added or
    // taken off at a time, so it may stand a rounding away from the exact sum.
    constexpr double kRounding = 1e-4;
    if (std::fabs(sum - dayTotals.dayTotal(i)) > kRounding * std::max(1.0, magnitude)) return false;
  }
  return true;
}

bool withinRoster(float job, float jobCount) {
  return job >= 1 && job <= jobCount;
}

bool isSlotOrNone(float position, float slots) {
  return position == df::kNone || (position >= 0 && position <= slots);
}

// Every member the counts name: jobs and slots within the rosters.
bool membersFitTheRosters(const std::string& members, const df::RosterCounts& counts, float slots) {
  for (size_t person = 0; person < static_cast<size_t>(counts.memberCount); ++person) {
    const std::uint8_t* record = bytesOf(members, person * df::kMemberRecordLength);
    if (!withinRoster(df::decodeInt16(record + 83), counts.jobCount) ||
        !isSlotOrNone(df::decodeInt16(record + 85), slots))
      return false;
    for (size_t e = 0; e < static_cast<size_t>(df::kScheduleLength); ++e) {
      if (!withinRoster(df::decodeInt16(record + 87 + 4 * e), counts.jobCount) ||
          !isSlotOrNone(df::decodeInt16(record + 89 + 4 * e), slots))
        return false;
    }
  }
  return true;
}

std::string problemOf(const CopyFiles& files, CopyContents& judged) {
  const std::vector<std::string>& names = df::keptFileNames();
  for (size_t i = 0; i < kHistory; ++i)
    if (!files[i]) return "THERE IS NO " + names[i] + " IN IT";
  for (size_t i = 0; i < kHistory; ++i)
    if (files[i]->size() > lengthLimitOf(names[i])) return names[i] + kDamaged;
  const std::string& calendar = *files[kCalendar];
  const std::string& jobs = *files[kJobs];
  const std::string& counts = *files[kCounts];
  const std::string& members = *files[kMembers];

  const std::pair<Index, size_t> recordFiles[] = {{kCalendar, df::kSlotRecordLength},
                                                  {kJobs, df::kJobRecordLength},
                                                  {kCounts, df::kRosterCountsRecordLength},
                                                  {kMembers, df::kMemberRecordLength}};
  for (const auto& [index, length] : recordFiles)
    if (files[index]->size() % length != 0) return names[index] + kDamaged;
  auto holds = [](const std::string& content, size_t length) -> df::HoldsRecords {
    return [&content, length](float count) { return count <= recordsOf(content, length); };
  };
  std::optional<std::string> file = df::damageInRecordCounts(
      holds(calendar, df::kSlotRecordLength), holds(jobs, df::kJobRecordLength),
      holds(counts, df::kRosterCountsRecordLength));
  if (file) return *file + kDamaged;
  const df::RosterCounts rosterCounts{df::decodeInt16(bytesOf(counts, 0)),
                                      df::decodeInt16(bytesOf(counts, 2))};
  file = df::damageInRosterCounts(rosterCounts, holds(jobs, df::kJobRecordLength));
  if (!file) file = df::damageInMemberCount(rosterCounts, holds(members, df::kMemberRecordLength));
  if (file) return *file + kDamaged;
  if (!totalsFitTheCalendar(*files[kTotals], calendar)) return df::kDayTotalsFile + kDamaged;
  if (!membersFitTheRosters(members, rosterCounts, recordsOf(calendar, df::kSlotRecordLength)))
    return df::kMemberFile + kDamaged;
  if (!df::securityHashIn(*files[kSettings]))
    return df::kPlannerSettingsFile + " IN IT HOLDS NO VALID SECURITY LINE";
  if (files[kAway] && !df::awayPeriodsIn(*files[kAway])) return df::kAwayFile + kDamaged;

  judged.memberCount = rosterCounts.memberCount;
  judged.jobCount = rosterCounts.jobCount;
  judged.hasHistory = files[kHistory].has_value();
  return {};
}

}  // namespace

size_t lengthLimitOf(const std::string& name) {
  if (name == df::kCalendarFile) return kMostRecords * df::kSlotRecordLength;
  if (name == df::kJobRosterFile) return kMostRecords * df::kJobRecordLength;
  if (name == df::kRosterCountsFile) return kMostRecords * df::kRosterCountsRecordLength;
  if (name == df::kMemberFile) return kMostRecords * df::kMemberRecordLength;
  if (name == df::kDayTotalsFile || name == df::kPlannerSettingsFile || name == df::kAwayFile)
    return rt::kSmallFileLimit;
  return std::numeric_limits<size_t>::max();
}

CopyContents judgeCopyFiles(const CopyFiles& files) {
  CopyContents judged;
  judged.problem = problemOf(files, judged);
  return judged;
}

}  // namespace setup
