/*
 * Builds in memory a small set of planner files whose contents sit near the limits, and moves such
 * sets between memory and a folder. The tables of jobs, calendar, totals and members are written
 * by hand and depend on one another: a calendar slot takes its value from the job list, and the
 * day totals must equal the sums of those values. dataSet() encodes them once and hands out the
 * same constant set afterwards; writeFiles puts a set into a folder and readFiles collects what is
 * there.
 */
#include "support/bad_input_data_set.h"

#include <crypt.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "datafiles/encoding.h"
#include "datafiles/number_file.h"
#include "runtime/terminal/number_form.h"
#include "support/planner_fixture.h"

namespace fs = std::filesystem;
using planner_fixture::Member;
using planner_fixture::Pair;
using planner_fixture::Slot;
using planner_fixture::Value;
using testing_support::append;
using testing_support::countsBytes;
using testing_support::jobBytes;

namespace bad_input {

namespace {

constexpr int kMemberCount = 4;
constexpr int kJobCount = 8;

// Keeps the four encoded bytes as they are, since job and slot records store the value in that
// form.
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

// place() counts slots from 1 and includes both ends. A change here needs the matching change in
// kTotals: slots 101 to 103 hold jobs 5, 7 and 5, so Tuesday ends at 103 with 8 + 100 + 8 = 116.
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
  // Jobs run from 2 to 8 and start again: entry 6 is job 8 at 160, entry 7 job 2 at 170. The last
  // entry keeps its position, 200, when its job is set to 0.
  for (int e = 0; e < 11; ++e) lastNamesNoJob[static_cast<size_t>(e)] = {2 + e % 7, 100 + 10 * e};
  lastNamesNoJob[10].job = 0;
  return {{2, 50, planner_fixture::tenToHundredTen()},
          {1, 0, planner_fixture::scheduleOf({})},
          {3, 150, planner_fixture::scheduleOf({{4, 160}, {5, 170}, {6, 180}})},
          {5, 850, lastNamesNoJob},
          {2, 5, planner_fixture::scheduleOf({})}};
}

Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace

// With no random bytes passed in, crypt_gensalt_rn takes them from the system, so two calls for
// the same number give different texts that both match it.
std::string cheapSettingsText(float number) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$5$", 1000, nullptr, 0, salt, sizeof salt) == nullptr)
    throw std::runtime_error("crypt_gensalt_rn failed");
  auto data = std::make_unique<crypt_data>();
  const char* hash = crypt_r(rt::canonicalNumberText(number).c_str(), salt, data.get());
  // crypt_r may report failure by a string starting with an asterisk instead of null; unchecked,
  // that would be written as the hash.
  if (hash == nullptr || hash[0] == '*') throw std::runtime_error("crypt_r failed");
  return "security = " + std::string(hash) + "\n";
}

const Files& dataSet() {
  static const Files files = [] {
    Files f;
    f["DATA4"] = planner_fixture::calendarBytes(calendar());
    Bytes roster;
    for (const Job& job : jobs()) append(roster, jobBytes(job.description, job.value));
    f["JOBS2"] = roster;
    f["COUNTER5"] = countsBytes(kMemberCount, kJobCount);
    f["RECORDS1"] = planner_fixture::membersBytes(members());
    std::vector<float> numbers{kLeadingValue};
    // One leading value and nine pairs make the 19 numbers of DATA3, beginning 7, 3, 15.5, 103,
    // 116.
    for (const auto& day : kTotals) numbers.insert(numbers.end(), {day[0], day[1]});
    f["DATA3"] = bytesOf(df::NumberFile::lineOf(numbers));
    f["PLANNER.CFG"] = bytesOf(cheapSettingsText(4711));
    return f;
  }();
  return files;
}

// A name missing from `files` is deleted from the folder, so a file left by an earlier run cannot
// stand in for it. Names outside this list are neither written nor removed.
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

}  // namespace bad_input
