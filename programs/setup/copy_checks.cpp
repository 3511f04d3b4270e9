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

// The integer division drops a part record at the end, so problemOf refuses uneven lengths before
// it relies on this count.
float recordsOf(const std::string& content, size_t length) {
  return static_cast<float>(content.size() / length);
}

// Nothing is checked here: the caller must know that the bytes it reads from the offset on lie
// inside the content.
const std::uint8_t* bytesOf(const std::string& content, size_t offset) {
  return reinterpret_cast<const std::uint8_t*>(content.data()) + offset;
}

// NaN fails, as it equals nothing, but an infinity passes, so a range test is still needed beside
// this one.
bool isWhole(float value) {
  return std::floor(value) == value;
}

double decodedValueAt(const std::string& content, size_t offset) {
  df::MbfBytes value;
  std::copy_n(bytesOf(content, offset), value.size(), value.begin());
  return static_cast<float>(df::decodeMbf(value));
}

// The largest job value the roster holds: what a day's total may have held on
// top of its list, as a once-only job taken off since, or a job replaced.
double largestJobValue(const std::string& jobs, float jobCount) {
  double largest = 0;
  for (size_t job = 0; job < static_cast<size_t>(jobCount); ++job)
    largest = std::max(largest, std::fabs(decodedValueAt(
                                    jobs, job * df::kJobRecordLength + df::kDescriptionWidth)));
  return largest;
}

// The single-precision step at `magnitude`: one addition to a running total
// of that size is rounded by half of it at most.
double roundingStepAt(double magnitude) {
  const auto at = static_cast<float>(magnitude);
  return static_cast<double>(std::nextafter(at, std::numeric_limits<float>::infinity()) - at);
}

// The end pointers and totals of DATA3 against the calendar; false where the
// file holds anything else than 19 numbers of a consistent set.
bool totalsFitTheCalendar(const std::string& totals, const std::string& calendar,
                          double largestJob) {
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
    double sum = 0, magnitude = 0, entries = 0, blanks = 0;
    for (float slot = df::firstSlot(day); slot <= end; ++slot) {
      const size_t at = (static_cast<size_t>(slot) - 1) * df::kSlotRecordLength;
      const double v = decodedValueAt(calendar, at);
      sum += v;
      magnitude += std::fabs(v);
      entries += 1;
      if (v == 0) blanks += 1;
    }
    // The programs keep a total in single precision, a job added, replaced
    // or taken off at a time, so it stands some roundings away from the exact
    // sum: each at most a step of the largest the total has been, which is
    // its list now, a job replaced, and a once-only job for each blank slot
    // that one left. A DATA3 written by other means may keep only 7 digits.
    const double total = dayTotals.dayTotal(i);
    const double largest = magnitude + (blanks + 1) * largestJob;
    const double allowance = (entries + 1) * roundingStepAt(largest) + 1e-6 * std::fabs(total);
    if (std::fabs(sum - total) > allowance) return false;
  }
  return true;
}

bool withinRoster(float job, float jobCount) {
  return job >= 1 && job <= jobCount;
}

// Position 0 is accepted too, beside kNone and the calendar's slots.
bool isSlotOrNone(float position, float slots) {
  return position == df::kNone || (position >= 0 && position <= slots);
}

// Every member the counts name: jobs and slots within the rosters.
bool membersFitTheRosters(const std::string& members, const df::RosterCounts& counts, float slots) {
  // The records are read without a length test, so the member count must already have passed
  // damageInMemberCount, as it has in problemOf.
  for (size_t person = 0; person < static_cast<size_t>(counts.memberCount); ++person) {
    const std::uint8_t* record = bytesOf(members, person * df::kMemberRecordLength);
    if (!withinRoster(df::decodeInt16(record + 83), counts.jobCount) ||
        !isSlotOrNone(df::decodeInt16(record + 85), slots))
      return false;
    for (size_t e = 0; e < static_cast<size_t>(df::kScheduleLength); ++e) {
      // An entry takes four bytes, the job first and its position two bytes later: for e = 2 they
      // are read at 95 and 97.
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
  if (!totalsFitTheCalendar(*files[kTotals], calendar,
                            largestJobValue(jobs, rosterCounts.jobCount)))
    return df::kDayTotalsFile + kDamaged;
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
