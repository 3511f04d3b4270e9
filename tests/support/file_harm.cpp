/*
 * Compares a folder's files as they were before a run with what the run left, and returns one line
 * of text for each departure it reports. harmDone settles first which files exist and which may
 * differ at all, then passes the calendar, the member records and the day totals to a checker of
 * their own. The checkers append to one shared list, so an empty list means nothing was found.
 * Roster sizes and job values come from the files before the run, and records that did not change
 * are skipped, so damage that was already there is not blamed on the run.
 */
#include "support/file_harm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/encoding.h"
#include "datafiles/number_file.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace bad_input {

namespace {

// Lengths in bytes of one record. A slot is 4 value bytes and three 16-bit numbers, 10 in all; a
// member is 83 opaque bytes, current job and position (4) and 11 schedule pairs of 4, so 83 + 4 +
// 44 = 131.
constexpr size_t kSlotLength = 10;
constexpr size_t kJobLength = 139;
constexpr size_t kMemberLength = 131;
constexpr size_t kOpaqueLength = 83;
using testing_support::int16At;
using testing_support::kNone;
using testing_support::kOnce;
using testing_support::Value;
using testing_support::valueAt;

// A range that overruns either file counts as different, so a slot appended past the old end of
// DATA4 is checked like a changed one.
bool sameRange(const Bytes& a, const Bytes& b, size_t offset, size_t length) {
  return offset + length <= a.size() && offset + length <= b.size() &&
         std::equal(a.begin() + static_cast<long>(offset),
                    a.begin() + static_cast<long>(offset + length),
                    b.begin() + static_cast<long>(offset));
}

// The rosters as the run found them.
struct Roster {
  int memberCount = 0;
  int jobCount = 0;
  std::vector<Value> jobValues;  // of every whole record of JOBS2
};

// Needs COUNTER5 and JOBS2 to be present, as at() throws otherwise; harmDone checks that before it
// calls.
Roster rosterOf(const Files& files) {
  Roster roster;
  const Bytes& counts = files.at("COUNTER5");
  // A shorter file leaves both counts at 0, which puts every job and member off the roster.
  if (counts.size() >= 4) {
    roster.memberCount = int16At(counts, 0);
    roster.jobCount = int16At(counts, 2);
  }
  const Bytes& jobs = files.at("JOBS2");
  // A partial record at the end is left out. The value is the last 4 bytes of a record, from
  // offset 135 to 138.
  for (size_t offset = 0; offset + kJobLength <= jobs.size(); offset += kJobLength)
    roster.jobValues.push_back(valueAt(jobs, offset + 135));
  return roster;
}

void checkCalendar(const Roster& roster, const Bytes& before, const Bytes& after,
                   std::vector<std::string>& harm) {
  // The calendar may grow, but only by whole slots and to no more than 32766 of them, unless it
  // was already longer. With 900 slots before, 9000 to 327660 bytes pass.
  if (after.size() % kSlotLength != 0 || after.size() < before.size() ||
      after.size() > std::max<size_t>(before.size(), 32766 * kSlotLength)) {
    harm.push_back("DATA4 is " + std::to_string(after.size()) + " bytes long");
    return;
  }
  // The lower of the two bounds the job number, because the number indexes jobValues below. With a
  // count of 9 but only 7 whole records, job 8 is reported.
  const int jobs = std::min(roster.jobCount, static_cast<int>(roster.jobValues.size()));
  // The limit is tested between slots and counts what earlier checks reported, so a badly damaged
  // calendar does not flood the output; one slot can still add several lines.
  for (size_t offset = 0; offset < after.size() && harm.size() < 5; offset += kSlotLength) {
    if (sameRange(after, before, offset, kSlotLength)) continue;
    const std::string slot = "DATA4 slot " + std::to_string(offset / kSlotLength + 1);
    const int job = int16At(after, offset + 4), person = int16At(after, offset + 6),
              frequency = int16At(after, offset + 8);
    if (job < 1 || job > jobs) {
      harm.push_back(slot + " names job " + std::to_string(job));
      continue;
    }
    // The blank slot holds zero for job 1, whatever value job 1 has.
    const bool blank = job == 1 && valueAt(after, offset) == Value{0, 0, 0, 0} && person == kNone &&
                       frequency == kNone;
    // Compares the stored bytes, not the decoded numbers, so another encoding of an equal number
    // is reported too.
    if (!blank && valueAt(after, offset) != roster.jobValues[static_cast<size_t>(job - 1)])
      harm.push_back(slot + " does not hold the value bytes of job " + std::to_string(job));
    if (person != kNone && (person < 1 || person > roster.memberCount))
      harm.push_back(slot + " names person " + std::to_string(person));
    if (frequency != kNone && frequency != kOnce)
      harm.push_back(slot + " has frequency " + std::to_string(frequency));
  }
}

// Compares each entry's position with the one before it; equal positions are in order. Entries
// start at offset 87 with the job first, so for e = 1 the positions are at 93 and 89.
bool scheduleInOrder(const Bytes& members, size_t begin) {
  for (size_t e = 1; e < 11; ++e)
    if (int16At(members, begin + 89 + 4 * e) < int16At(members, begin + 85 + 4 * e)) return false;
  return true;
}

void checkMembers(const Roster& roster, const Bytes& before, const Bytes& after,
                  std::vector<std::string>& harm) {
  // The loop below reads both files at the same offsets, which relies on equal lengths.
  if (after.size() != before.size()) {
    harm.push_back("RECORDS1 is " + std::to_string(after.size()) + " bytes long");
    return;
  }
  for (size_t begin = 0; begin + kMemberLength <= after.size(); begin += kMemberLength) {
    if (sameRange(after, before, begin, kMemberLength)) continue;
    const size_t person = begin / kMemberLength + 1;
    const std::string record = "RECORDS1 record " + std::to_string(person);
    // The current job is read from the old record, so a run that changes it away from 1 is still
    // caught.
    if (int16At(before, begin + 83) == 1 || person > static_cast<size_t>(roster.memberCount))
      harm.push_back(record + " changed");
    if (!sameRange(after, before, begin, kOpaqueLength))
      harm.push_back(record + " lost its opaque fields");
    // A list that was out of order before the run may stay so.
    if (scheduleInOrder(before, begin) && !scheduleInOrder(after, begin))
      harm.push_back(record + " has its schedule list out of order");
  }
}

// Gives nullopt both when the load reports failure and when it raises a run-time error, so damaged
// text is an ordinary result for the callers.
std::optional<df::DayTotals> loaded(const Bytes& bytes) {
  df::NumberFile file;
  file.openText("DATA3", std::string(bytes.begin(), bytes.end()));
  df::DayTotals totals;
  try {
    if (totals.load(file) == df::TotalsLoadResult::Loaded) return totals;
  } catch (const rt::RuntimeError&) {
  }
  return std::nullopt;
}

}  // namespace

// Declared ahead for checkTotals; the header has only the overload that takes bytes.
std::vector<std::string> totalsAgainstCalendar(const df::DayTotals& totals, const Bytes& calendar);

namespace {

void checkTotals(const Files& before, const Files& after, std::vector<std::string>& harm) {
  const Bytes& text = after.at("DATA3");
  const std::optional<df::DayTotals> totals = loaded(text);
  const std::string line(text.begin(), text.end());
  // The first line end must be the last two bytes, so text after the line is harm even if the 19
  // numbers load.
  if (!totals || line.find("\r\n") != line.size() - 2) {
    harm.push_back("DATA3 is not one line of 19 numbers: " + line);
    return;
  }
  const std::optional<df::DayTotals> old = loaded(before.at("DATA3"));
  // Totals that did not load before the run leave nothing to compare the new ones with.
  if (!old) return;
  if (totals->leadingValue() != old->leadingValue())
    harm.push_back("DATA3's leading value changed");
  // Totals stay the sums of their lists only where the sums are exact: when
  // they were before and every job value is a small multiple of 0.5.
  if (!totalsAgainstCalendar(*old, before.at("DATA4")).empty()) return;
  // One unsuitable value anywhere on the roster ends the check, even if no slot uses it. 12.5
  // doubled is 25 and passes; 0.1 doubled is 0.2 and does not. The negated test also stops on a
  // value that is not a number.
  for (const Value& value : rosterOf(before).jobValues) {
    const double v = df::decodeMbf(value);
    if (!(std::fabs(v) <= 65536 && v * 2 == std::trunc(v * 2))) return;
  }
  for (const std::string& wrong : totalsAgainstCalendar(*totals, after.at("DATA4")))
    harm.push_back(wrong);
}

}  // namespace

// Where the day totals do not describe the calendar: an end pointer outside
// its day, or a total that is not the sum of its list.
std::vector<std::string> totalsAgainstCalendar(const df::DayTotals& totals, const Bytes& calendar) {
  std::vector<std::string> wrong;
  const auto slots = static_cast<float>(calendar.size() / kSlotLength);
  for (int i = 0; i < df::kDayCount; ++i) {
    const float day = static_cast<float>(i + 1);
    const float end = totals.endPointer(i);
    // The first eight indexes end at a fixed slot; after them the calendar's own length is the
    // limit, because the file can grow.
    const float highest = i < 8 ? df::lastSlot(day) : slots;
    const std::string name = "DATA3 day index " + std::to_string(i);
    // Written as a negation so that an end that is not a number is reported. The range tests come
    // first, so only a value within the day reaches the conversion to long, which finds fractions.
    if (!(end >= df::dayBase(day) && end <= highest && end == static_cast<float>(long(end)))) {
      wrong.push_back(name + " ends at " + rt::canonicalNumberText(end));
      continue;
    }
    // Added up in double and rounded once to float for the comparison, as the stored total is a
    // float.
    double sum = 0;
    for (float s = df::firstSlot(day); s <= end; ++s)
      sum += df::decodeMbf(valueAt(calendar, static_cast<size_t>(s - 1) * kSlotLength));
    if (static_cast<float>(sum) != totals.dayTotal(i))
      wrong.push_back(name + " totals " + rt::canonicalNumberText(totals.dayTotal(i)) +
                      " but its list adds up to " +
                      rt::canonicalNumberText(static_cast<float>(sum)));
  }
  return wrong;
}

std::optional<std::vector<std::string>> totalsAgainstCalendar(const Bytes& dayTotals,
                                                              const Bytes& calendar) {
  const std::optional<df::DayTotals> totals = loaded(dayTotals);
  if (!totals) return std::nullopt;
  return totalsAgainstCalendar(*totals, calendar);
}

std::vector<std::string> harmDone(const Files& before, const Files& after, Ending ending) {
  std::vector<std::string> harm;
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) harm.push_back("a new file " + name);
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) harm.push_back(name + " is gone");
  // From here on both maps hold the same names, which the at() calls below depend on.
  if (!harm.empty()) return harm;

  for (const auto& [name, bytes] : before) {
    // DATA3 joins the changeable files only after chaining, and with NothingWritten no file may
    // differ.
    const bool mayChange =
        name == "DATA4" || name == "RECORDS1" || (name == "DATA3" && ending == Ending::Chained);
    if (after.at(name) != bytes && (ending == Ending::NothingWritten || !mayChange))
      harm.push_back(name + " changed");
  }
  // A run that misses one of the files DATA4 depends on stops before it writes.
  const auto has = [&](const char* name) { return before.count(name) != 0; };
  if (!has("DATA4") || !has("JOBS2") || !has("COUNTER5") || !has("DATA3")) return harm;
  const Roster roster = rosterOf(before);
  checkCalendar(roster, before.at("DATA4"), after.at("DATA4"), harm);
  // A missing RECORDS1 drops only its own check; the calendar and the totals are still examined.
  if (has("RECORDS1")) checkMembers(roster, before.at("RECORDS1"), after.at("RECORDS1"), harm);
  if (ending == Ending::Chained) checkTotals(before, after, harm);
  return harm;
}

}  // namespace bad_input
