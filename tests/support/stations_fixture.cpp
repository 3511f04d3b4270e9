/*
 * Builds one known data set in a test folder and later judges whether the files there still obey
 * its rules. Writers and checkers share the same constants and standard jobs, so a change on one
 * side must be matched on the other. folderFault goes through the files in layout order and hands
 * their bytes to recordsFault, which cuts slots and members into records for slotFault and
 * memberFault. The checkers answer with the first fault they meet as text, and an empty string
 * means none.
 */
#include "support/stations_fixture.h"

#include <cstdlib>
#include <iostream>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "runtime/errors/runtime_error.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;

namespace stations {

namespace {

bool allBlanks(const Bytes& record, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (record[i] != ' ') return false;
  return true;
}

std::string totalsFault(const std::string& text) {
  df::NumberFile file;
  file.openText("DATA3", text);
  df::DayTotals totals;
  try {
    if (totals.load(file) != df::TotalsLoadResult::Loaded) return "DATA3 does not hold 19 numbers";
  } catch (const rt::RuntimeError& e) {
    return "DATA3 does not load: " + rt::errorReport(e);
  }
  // Formatting the loaded numbers again and comparing the text catches a file whose numbers are
  // right but whose spacing or line end differs from a save's.
  if (df::NumberFile::lineOf(totals.numbers()) != text)
    return "DATA3 is not one line as a save writes it: " + text;
  return "";
}

}  // namespace

int shortOrLong(int shortValue, int longValue) {
  return longVariant() ? longValue : shortValue;
}
// Both arguments must have the same type: a call with one int and one double fits neither overload
// better and does not compile.
double shortOrLong(double shortValue, double longValue) {
  return longVariant() ? longValue : shortValue;
}

std::uint32_t seedOf(const std::string& testName) {
  const auto base = static_cast<std::uint32_t>(firstSeed());
  std::uint32_t seed = base;
  // The multiplication binds tighter than ^, and unsigned overflow simply wraps. Mixing in the
  // name lets tests with one base seed draw different sequences, while the same base and name
  // repeat the same one.
  for (char c : testName) seed = seed * 16777619u ^ static_cast<std::uint8_t>(c);
  reportFigures(testName, "seed JOBSHARE_SEED=" + std::to_string(base) +
                              (longVariant() ? " JOBSHARE_LONG=1" : " (short variant)"));
  return seed;
}

int pick(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// With done = 2 the current job is 4 at slot 803, and jobs 5 to 9 are scheduled at 804 to 808.
// With done = 7 the loop adds nothing and job 9 at 808 is the last one left; a larger count would
// name a job beyond the data set.
Member reportingMember(int done) {
  std::vector<Pair> scheduled;
  for (int job = 3 + done; job <= 9; ++job) scheduled.push_back({job, 799 + job});
  return {2 + done, 801 + done, scheduleOf(scheduled)};
}

void StationsFolder::SetUp() {
  PlannerSession::SetUp();
  for (const char* name : {"SIGNON", "CREW", "DUTIES"}) fs::copy_file(binDir() / name, dir_ / name);
  writeStationsData();
}

void StationsFolder::writeStationsData() {
  std::vector<Slot> calendar(900);
  // Slots count from 1 and the vector from 0: job 2 goes to index 801 - 3 + 2 = 800, which is slot
  // 801, and job 9 to index 807, slot 808.
  for (int job = 2; job <= kJobs; ++job)
    calendar[static_cast<size_t>(kFirstSelectableSlot - 3 + job)] = {
        standardJobs()[static_cast<size_t>(job - 1)].value, job};
  writeCalendar(calendar);
  writeJobs(standardJobs());
  writeCounts(kMembers, kJobs);
  writeMembers(std::vector<Member>(kMembers, Member{2, 801, scheduleOf({})}));
  writeTotals(totalsLine(
      7,
      {{{1, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}, {808, 0}}}));
}

const std::vector<std::pair<std::string, int>>& dataFileLayout() {
  static const std::vector<std::pair<std::string, int>> layout{
      {"DATA4", 10}, {"RECORDS1", 131}, {"JOBS2", 139}, {"COUNTER5", 4}, {"DATA3", 0}};
  return layout;
}

std::string slotFault(const Bytes& slot, const Bytes& jobs) {
  // A slot record has its job's four value bytes first, then three 16-bit numbers at offsets 4, 6
  // and 8.
  const int job = int16At(slot, 4), person = int16At(slot, 6), frequency = int16At(slot, 8);
  if (job < 1 || job > kJobs) return "job " + std::to_string(job);
  const auto index = static_cast<size_t>(job - 1);
  const Value& standard = standardJobs()[index].value;
  Bytes value(standard.begin(), standard.end());
  if (!jobs.empty()) {
    // The size test must precede the iterator arithmetic. The value is the last four bytes of a
    // 139-byte job record: for job 3 they are bytes 413 to 416, so the roster needs at least 417.
    if (jobs.size() < (index + 1) * 139) return "job " + std::to_string(job) + " off the roster";
    const auto at = jobs.begin() + static_cast<long>(index * 139 + 135);
    value.assign(at, at + 4);
  }
  if (!std::equal(value.begin(), value.end(), slot.begin()))
    return "a value that is not job " + std::to_string(job) + "'s";
  if (person != kNone && (person < 1 || person > kMembers))
    return "person " + std::to_string(person);
  if (frequency != kNone && frequency != kOnce) return "frequency " + std::to_string(frequency);
  return "";
}

std::string memberFault(int person, const Bytes& record) {
  if (person <= kMembers) {
    const Bytes opaque = opaqueBytes(person);
    if (!std::equal(opaque.begin(), opaque.end(), record.begin())) return "opaque fields changed";
  } else {
    // The ten bytes compared stop before the number that follows the name, so one test covers
    // added members whatever their number.
    const std::string name(record.begin() + 10, record.begin() + 20);
    if (!allBlanks(record, 0, 10) || name != "NEW MEMBER" || !allBlanks(record, 53, 83))
      return "not a new member's opaque fields";
  }
  const int job = int16At(record, 83), position = int16At(record, 85);
  if (job < 1 || job > kJobs || position < 0 || position > 900)
    return "current job " + std::to_string(job) + " at " + std::to_string(position);
  int previous = 0;
  for (size_t entry = 0; entry < 11; ++entry) {
    const int entryJob = int16At(record, 87 + 4 * entry), at = int16At(record, 89 + 4 * entry);
    // Slot positions may repeat but not fall: 803, 803, 810 passes and 810, 803 does not. Starting
    // from 0 also refuses a negative first position.
    if (entryJob < 1 || entryJob > kJobs || at < previous || (at > 900 && at != kNone))
      return "entry " + std::to_string(entry) + ": job " + std::to_string(entryJob) + " at " +
             std::to_string(at);
    previous = at;
  }
  return "";
}

std::string recordsFault(const std::string& name, const Bytes& bytes, int first,
                         const Bytes& jobs) {
  if (name == "DATA3") return totalsFault(std::string(bytes.begin(), bytes.end()));
  const size_t length = name == "DATA4" ? 10 : name == "RECORDS1" ? 131 : 0;
  // JOBS2 and COUNTER5 have no record check here; folderFault looks at their sizes.
  if (length == 0) return "";
  for (size_t at = 0; at + length <= bytes.size(); at += length) {
    const Bytes record(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + length));
    // Numbers continue from the caller's first record, so a fault in the second record of a piece
    // that starts at 5 is reported as record 6.
    const int number = first + static_cast<int>(at / length);
    const std::string fault =
        name == "DATA4" ? slotFault(record, jobs) : memberFault(number, record);
    if (!fault.empty()) return name + " record " + std::to_string(number) + ": " + fault;
  }
  return "";
}

std::string folderFault(const fs::path& dir) {
  for (const auto& [name, length] : dataFileLayout()) {
    const Bytes bytes = readBytes(dir / name);
    // Length 0 must be ruled out first, because a remainder by zero is undefined.
    if (length > 0 && bytes.size() % static_cast<size_t>(length) != 0)
      return name + " is not a whole number of records: " + std::to_string(bytes.size());
    if (std::string fault = recordsFault(name, bytes, 1, readBytes(dir / "JOBS2")); !fault.empty())
      return fault;
  }
  if (readBytes(dir / "DATA4").size() != 9000) return "DATA4 is not 900 slots";
  const Bytes counts = readBytes(dir / "COUNTER5");
  // This has to come before the count is read from the first two bytes.
  if (counts.size() != 4) return "COUNTER5 is not one record";
  // More records than counted are accepted, fewer are not: a count of 8 needs 1048 bytes.
  if (readBytes(dir / "RECORDS1").size() < static_cast<size_t>(int16At(counts, 0)) * 131)
    return "RECORDS1 holds fewer members than COUNTER5 counts";
  return "";
}

}  // namespace stations
