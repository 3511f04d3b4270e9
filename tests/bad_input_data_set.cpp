/*
 * Builds a small data set as bytes in memory, puts it into a folder, reads the folder back and
 * lists what a run has spoilt. dataSet() joins the tables of jobs, slots, members and totals into
 * files; these tables depend on each other, so a change to a job's value or to a placed slot needs
 * new figures in kTotals. harmDone() compares the files before and after: first the names, then
 * which files may differ at all, then the contents of the calendar, the members and the totals.
 * The checks add their findings to one shared list, and an empty list means no harm was found.
 */
#include "bad_input_data_set.h"

#include <crypt.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/encoding.h"
#include "datafiles/number_file.h"
#include "planner_fixture.h"
#include "runtime/number_form.h"
#include "runtime/runtime_error.h"

namespace fs = std::filesystem;
using planner_fixture::Member;
using planner_fixture::Pair;
using planner_fixture::Slot;
using planner_fixture::Value;

namespace bad_input {

namespace {

constexpr int kMemberCount = 4;
constexpr int kJobCount = 8;
// A slot is four value bytes and then three two-byte integers: job at offset 4, person at 6,
// frequency at 8.
constexpr size_t kSlotLength = 10;
// 83 opaque bytes, 4 for the current job and position, and 11 schedule entries of 4 bytes: 83 + 4
// + 44 = 131.
constexpr size_t kMemberLength = 131;
constexpr size_t kOpaqueLength = 83;

Value mbf(double value) {
  df::MbfBytes b = df::encodeMbf(value);
  return {b[0], b[1], b[2], b[3]};
}

struct Job {
  const char* description;
  Value value;
};

// Job numbers 1 to 9; only 1 to 8 are on the roster.
const std::vector<Job>& jobs() {
  // The place in the list gives the number, so job n is entry n - 1. Job 6 is a zero with set
  // bytes: the calendar check compares bytes and not numbers, so a slot holding some other form of
  // zero for it is reported.
  static const std::vector<Job> list{
      {"NO JOB", mbf(0)},
      {"SWEEP THE KITCHEN FLOOR", mbf(3)},
      {"WASH THE DISHES", mbf(12.5)},
      {"WATER THE PLANTS", mbf(0.5)},
      {"EMPTY THE BINS", mbf(8)},
      {"CHECK THE SMOKE ALARMS", planner_fixture::kOddZero},
      {"CLEAN THE WINDOWS", mbf(100)},
      {"FEED THE CAT", mbf(1)},
      {"NOT ON THE ROSTER", mbf(1000)},
  };
  return list;
}

// Slots and jobs are counted from 1, the vectors from 0. place(101, 101, 5) fills entry 100 with
// job 5 and its value 8; with slots 102 (value 100) and 103 (value 8) this makes Tuesday's total
// of 116 in kTotals.
std::vector<Slot> calendar() {
  std::vector<Slot> slots(900);
  auto place = [&](int first, int last, int job) {
    for (int s = first; s <= last; ++s)
      slots[static_cast<size_t>(s - 1)] = {jobs()[static_cast<size_t>(job - 1)].value, job};
  };
  place(2, 2, 2);
  place(3, 3, 3);
  place(101, 101, 5);
  place(102, 102, 7);
  place(103, 103, 5);
  place(201, 205, 7);  // after Wednesday's end: in no list
  place(301, 310, 8);
  place(501, 600, 4);
  place(701, 799, 8);
  place(801, 899, 4);
  return slots;
}

// End pointer and total of each day index, matching calendar().
const float kTotals[9][2] = {{3, 15.5}, {103, 116}, {200, 0},  {310, 10},  {400, 0},
                             {600, 50}, {600, 0},   {799, 99}, {899, 49.5}};
constexpr float kLeadingValue = 7;

std::vector<Member> members() {
  std::array<Pair, 11> lastNamesNoJob{};
  // Jobs go round from 2 to 8 and start again, at positions 100, 110 and so on to 200, so the list
  // is in order. The last entry's job is then set to 0, a number below the roster's first.
  for (int e = 0; e < 11; ++e) lastNamesNoJob[static_cast<size_t>(e)] = {2 + e % 7, 100 + 10 * e};
  lastNamesNoJob[10].job = 0;
  return {{2, 50, planner_fixture::tenToHundredTen()},
          {1, 0, planner_fixture::scheduleOf({})},
          {3, 150, planner_fixture::scheduleOf({{4, 160}, {5, 170}, {6, 180}})},
          {5, 850, lastNamesNoJob},
          {2, 5, planner_fixture::scheduleOf({})}};
}

// Puts the numbers one after another, two bytes each; the two counts make the four bytes of
// COUNTER5.
Bytes twoByteInts(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) {
    std::uint8_t two[2];
    df::encodeInt16(static_cast<float>(v), two);
    out.insert(out.end(), two, two + 2);
  }
  return out;
}

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

int intAt(const Bytes& bytes, size_t offset) {
  return static_cast<int>(df::decodeInt16(bytes.data() + offset));
}

Value valueAt(const Bytes& bytes, size_t offset) {
  return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
}

// Slots that are byte for byte as before are passed over, so odd contents that were there from the
// start are not blamed on the run. A changed or added slot must name a job on the roster, carry
// that job's value bytes and have a person and frequency from the permitted values.
void checkCalendar(const Bytes& before, const Bytes& after, std::vector<std::string>& harm) {
  if (after.size() % kSlotLength != 0 || after.size() < 900 * kSlotLength ||
      after.size() > 32766 * kSlotLength) {
    harm.push_back("DATA4 is " + std::to_string(after.size()) + " bytes long");
    return;
  }
  // Stops once the list has five findings, those of earlier checks included, so a calendar spoilt
  // throughout still gives a short report.
  for (size_t offset = 0; offset < after.size() && harm.size() < 5; offset += kSlotLength) {
    // The test against before.size() comes first because added slots have no earlier bytes to
    // compare with.
    if (offset < before.size() &&
        std::equal(after.begin() + static_cast<long>(offset),
                   after.begin() + static_cast<long>(offset + kSlotLength),
                   before.begin() + static_cast<long>(offset)))
      continue;
    const std::string slot = "DATA4 slot " + std::to_string(offset / kSlotLength + 1);
    const int job = intAt(after, offset + 4), person = intAt(after, offset + 6),
              frequency = intAt(after, offset + 8);
    // Without a valid job there is no value to compare with, and the number would be a bad index
    // into jobs(), so the slot's other checks are left out.
    if (job < 1 || job > kJobCount) {
      harm.push_back(slot + " names job " + std::to_string(job));
      continue;
    }
    if (valueAt(after, offset) != jobs()[static_cast<size_t>(job - 1)].value)
      harm.push_back(slot + " does not hold the value bytes of job " + std::to_string(job));
    if (person != planner_fixture::kNone && (person < 1 || person > kMemberCount))
      harm.push_back(slot + " names person " + std::to_string(person));
    if (frequency != planner_fixture::kNone && frequency != planner_fixture::kOnce)
      harm.push_back(slot + " has frequency " + std::to_string(frequency));
  }
}

// The file must keep its length. Only records 1, 3 and 4 may change: member 2 has yet to sign on
// and record 5 is beyond the member count.
void checkMembers(const Bytes& before, const Bytes& after, std::vector<std::string>& harm) {
  if (after.size() != before.size()) {
    harm.push_back("RECORDS1 is " + std::to_string(after.size()) + " bytes long");
    return;
  }
  for (size_t person = 1; person * kMemberLength <= after.size(); ++person) {
    const auto begin = static_cast<long>((person - 1) * kMemberLength);
    const std::string record = "RECORDS1 record " + std::to_string(person);
    if (!std::equal(after.begin() + begin, after.begin() + begin + kMemberLength,
                    before.begin() + begin)) {
      if (person == 2 || person > kMemberCount) harm.push_back(record + " changed");
      if (!std::equal(after.begin() + begin, after.begin() + begin + kOpaqueLength,
                      before.begin() + begin))
        harm.push_back(record + " lost its opaque fields");
      for (size_t e = 1; e < 11; ++e) {
        // Each entry is a job and then a position; the first position is at 83 + 4 + 2 = 89 and
        // the others follow 4 bytes apart. Entry 1 at 93 is compared with entry 0 at 89. Equal
        // positions count as in order.
        const size_t position = static_cast<size_t>(begin) + 89 + 4 * e;
        if (intAt(after, position) < intAt(after, position - 4))
          harm.push_back(record + " has its schedule list out of order");
      }
    }
  }
}

void checkTotals(const Bytes& totalsText, const Bytes& calendarBytes,
                 std::vector<std::string>& harm) {
  const std::string text(totalsText.begin(), totalsText.end());
  df::NumberFile file;
  file.openText("DATA3", text);
  df::DayTotals totals;
  try {
    // load has to run before atEnd, which then tells whether numbers are left over. The first line
    // end must also be the last two bytes, so the text is a single line.
    if (totals.load(file) != df::TotalsLoadResult::Loaded || !file.atEnd() ||
        text.find("\r\n") != text.size() - 2) {
      harm.push_back("DATA3 is not one line of 19 numbers: " + text);
      return;
    }
  } catch (const rt::RuntimeError& e) {
    harm.push_back(std::string("DATA3 does not load: ") + e.what());
    return;
  }
  if (totals.leadingValue() != kLeadingValue) harm.push_back("DATA3's leading value changed");
  const auto slots = static_cast<float>(calendarBytes.size() / kSlotLength);
  for (int i = 0; i < 9; ++i) {
    const float day = static_cast<float>(i + 1);
    const float end = totals.endPointer(i);
    // The ninth day may grow past its block, so its limit is the number of slots the calendar has
    // now.
    const float highest = i < 8 ? df::lastSlot(day) : slots;
    const std::string name = "DATA3 day index " + std::to_string(i);
    // Written as "not within the range" so that a pointer that is not a number fails too. The
    // conversion to long is reached only with a pointer in range, and tests that it is whole.
    if (!(end >= df::dayBase(day) && end <= highest) || end != static_cast<float>(long(end))) {
      harm.push_back(name + " ends at " + rt::canonicalNumberText(end));
      continue;
    }
    double sum = 0;
    // An empty day's pointer lies below its first slot, so the loop does not run and the stored
    // total must be 0.
    for (float s = df::firstSlot(day); s <= end; ++s) {
      const size_t offset = static_cast<size_t>(s - 1) * kSlotLength;
      const Value v = valueAt(calendarBytes, offset);
      sum += df::decodeMbf({v[0], v[1], v[2], v[3]});
    }
    if (static_cast<float>(sum) != totals.dayTotal(i))
      harm.push_back(name + " totals " + rt::canonicalNumberText(totals.dayTotal(i)) +
                     " but its list adds up to " +
                     rt::canonicalNumberText(static_cast<float>(sum)));
  }
}

}  // namespace

// The number is hashed as its canonical text, so 4711 goes in as those four digits; whoever checks
// it has to form the text the same way. The salt differs from call to call, and so does the
// result.
std::string cheapSettingsText(float number) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  // A null pointer for the random bytes makes the library fetch its own.
  if (crypt_gensalt_rn("$5$", 1000, nullptr, 0, salt, sizeof salt) == nullptr)
    throw std::runtime_error("crypt_gensalt_rn failed");
  // make_unique also sets the structure to zero, which crypt_r needs before its first use.
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(rt::canonicalNumberText(number).c_str(), salt, data.get());
  // A failure can come back as a null pointer or as a string that begins with an asterisk, so both
  // are tested.
  if (hash == nullptr || hash[0] == '*') throw std::runtime_error("crypt_r failed");
  return "security = " + std::string(hash) + "\n";
}

const Files& dataSet() {
  // Built on the first call and kept, so all callers in a run share the same bytes, the salted
  // hash included.
  static const Files files = [] {
    Files f;
    Bytes slots;
    for (const Slot& slot : calendar()) {
      const Bytes one = planner_fixture::slotBytes(slot);
      slots.insert(slots.end(), one.begin(), one.end());
    }
    f["DATA4"] = slots;
    Bytes roster;
    for (const Job& job : jobs()) {
      std::string description = job.description;
      // Padding to 135 and adding the 4 value bytes makes records of 139 bytes; the nine jobs take
      // 1251.
      description.resize(135, ' ');
      roster.insert(roster.end(), description.begin(), description.end());
      roster.insert(roster.end(), job.value.begin(), job.value.end());
    }
    f["JOBS2"] = roster;
    f["COUNTER5"] = twoByteInts({kMemberCount, kJobCount});
    Bytes records;
    const std::vector<Member> all = members();
    for (size_t i = 0; i < all.size(); ++i) {
      const Bytes one = planner_fixture::memberRecordBytes(static_cast<int>(i) + 1, all[i]);
      records.insert(records.end(), one.begin(), one.end());
    }
    f["RECORDS1"] = records;
    std::vector<float> numbers{kLeadingValue};
    // The leading value and two numbers for each of nine days make the 19 that checkTotals
    // expects.
    for (const auto& day : kTotals) numbers.insert(numbers.end(), {day[0], day[1]});
    f["DATA3"] = bytesOf(df::NumberFile::lineOf(numbers));
    f["PLANNER.CFG"] = bytesOf(cheapSettingsText(4711));
    return f;
  }();
  return files;
}

// A name missing from `files` is deleted, so a test can leave a file out on purpose and nothing
// remains from the run before. Files with other names are not touched.
void writeFiles(const fs::path& dir, const Files& files) {
  for (const char* name : {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1", "PLANNER.CFG"}) {
    auto found = files.find(name);
    if (found == files.end())
      fs::remove(dir / name);
    else
      testing_support::writeBytes(dir / name, found->second);
  }
}

Files readFiles(const fs::path& dir, const std::vector<std::string>& ignored) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(ignored.begin(), ignored.end(), name) != ignored.end()) continue;
    files[name] = testing_support::readBytes(entry.path());
  }
  return files;
}

std::vector<std::string> harmDone(const Files& before, const Files& after, Ending ending) {
  std::vector<std::string> harm;
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) harm.push_back("a new file " + name);
  for (const auto& [name, bytes] : before)
    if (!after.count(name)) harm.push_back(name + " is gone");
  // The checks below look files up with at(), which throws for a missing name, so a difference in
  // names ends the comparison here.
  if (!harm.empty()) return harm;

  for (const auto& [name, bytes] : before) {
    // The calendar and the members are written while a run goes on, the totals at its end, so
    // DATA3 may differ only after a chained ending. With NothingWritten no file may differ.
    const bool mayChange =
        name == "DATA4" || name == "RECORDS1" || (name == "DATA3" && ending == Ending::Chained);
    if (after.at(name) != bytes && (ending == Ending::NothingWritten || !mayChange))
      harm.push_back(name + " changed");
  }
  checkCalendar(before.at("DATA4"), after.at("DATA4"), harm);
  checkMembers(before.at("RECORDS1"), after.at("RECORDS1"), harm);
  // After a stop the totals may rightly lag behind the calendar, so they are compared only when
  // the run chained.
  if (ending == Ending::Chained) checkTotals(after.at("DATA3"), after.at("DATA4"), harm);
  return harm;
}

}  // namespace bad_input
