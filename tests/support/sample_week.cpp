/*
 * Lays a fixed week of jobs over an existing sample data set, so that tests can compare programs'
 * output with figures spelt out by hand. One table of placed jobs drives the calendar slots, the
 * end pointers and the members' schedule lists, while the day totals and the history lines are
 * written out separately and have to be kept in step with it. The record files are read whole,
 * patched in memory at fixed offsets and written back, so DATA4 and RECORDS1 must already be there
 * at full size.
 */
#include "support/sample_week.h"

#include <ctime>

#include "datafiles/encoding.h"
#include "support/planner_fixture.h"
#include "support/test_support.h"

namespace testing_support {

namespace {

constexpr int kNobody = 32767;

}  // namespace

const std::vector<SampleJob>& sampleWeekJobs() {
  // Within a day the slots must ascend, because arrangeSampleWeek takes the last slot it meets as
  // that day's end pointer.
  static const std::vector<SampleJob> jobs{
      {1, 2, 2, "WASH THE DISHES", 10, 1, "ALEX", false},
      {1, 3, 3, "SWEEP THE KITCHEN", 5, 2, "BEA", false},
      {2, 101, 4, "TAKE OUT THE RUBBISH", 3, 3, "CHRIS", false},
      {2, 102, 2, "WASH THE DISHES", 10, 4, "DANA", false},
      {3, 201, 5, "WATER THE PLANTS", 2, 5, "EMIL", false},
      {3, 202, 3, "SWEEP THE KITCHEN", 5, kNobody, "", false},
      {4, 301, 2, "WASH THE DISHES", 10, 2, "BEA", false},
      {4, 302, 6, "CLEAN THE BATHROOM", 15, 1, "ALEX", true},
      {5, 401, 4, "TAKE OUT THE RUBBISH", 3, 4, "DANA", false},
      {6, 501, 7, "DO THE WEEKLY SHOPPING", 20, 3, "CHRIS", false},
      {6, 502, 2, "WASH THE DISHES", 10, 5, "EMIL", false},
      {7, 601, 6, "CLEAN THE BATHROOM", 15, 2, "BEA", false},
      {8, 701, 5, "WATER THE PLANTS", 2, 1, "ALEX", false},
      {9, 801, 4, "TAKE OUT THE RUBBISH", 3, kNobody, "", true},
      {9, 802, 3, "SWEEP THE KITCHEN", 5, 4, "DANA", false},
  };
  return jobs;
}

const std::vector<double>& sampleWeekTotals() {
  // Jobs for nobody and once-only jobs count too: day 4 is 10 + 15 = 25, and day 9 is 3 + 5 = 8.
  static const std::vector<double> totals{15, 13, 7, 25, 3, 30, 15, 2, 8};
  return totals;
}

void writeScheduleList(const std::filesystem::path& folder, int person,
                       const std::vector<std::pair<int, int>>& entries) {
  constexpr size_t kRecordLength = 131, kOpaque = 83;
  std::vector<planner_fixture::Pair> pairs;
  for (const auto& [job, position] : entries) pairs.push_back({job, position});
  const planner_fixture::Member member{1, 0, planner_fixture::scheduleOf(pairs)};
  const Bytes bytes = planner_fixture::memberRecordBytes(person, member);
  Bytes members = readBytes(folder / "RECORDS1");
  // Only the bytes from offset 83 of the record on are replaced, so the name and the opaque fields
  // before them survive. For person 2 the copy starts at byte 131 + 83 = 214.
  std::copy(bytes.begin() + kOpaque, bytes.end(),
            members.begin() +
                static_cast<long>(static_cast<size_t>(person - 1) * kRecordLength + kOpaque));
  writeBytes(folder / "RECORDS1", members);
}

void arrangeSampleWeek(const std::filesystem::path& folder) {
  Bytes calendar = readBytes(folder / "DATA4");
  std::vector<int> ends{1, 100, 200, 300, 400, 500, 600, 700, 800};
  for (const SampleJob& job : sampleWeekJobs()) {
    planner_fixture::Slot slot;
    slot.value = df::encodeMbf(job.value);
    slot.job = job.job;
    slot.person = job.person;
    slot.frequency = job.once ? kOnce : kNone;
    const Bytes bytes = planner_fixture::slotBytes(slot);
    // Slots count from 1 and take 10 bytes each, so slot 102 starts at byte 1010.
    std::copy(bytes.begin(), bytes.end(), calendar.begin() + (job.slot - 1) * 10);
    ends[static_cast<size_t>(job.day - 1)] = job.slot;
  }
  writeBytes(folder / "DATA4", calendar);

  // Each member's schedule list holds the slots that name them, as PLANNER's
  // task 2 leaves it, so that SIGNON and the member's own files offer them.
  for (int person = 1; person <= 5; ++person) {
    std::vector<std::pair<int, int>> theirs;
    for (const SampleJob& job : sampleWeekJobs())
      if (job.person == person) theirs.push_back({job.job, job.slot});
    writeScheduleList(folder, person, theirs);
  }
  // Each day adds its end pointer and then its total, so day 1 becomes " 3  15 ".
  std::string totals = " 0 ";
  for (size_t d = 0; d < ends.size(); ++d)
    totals += " " + std::to_string(ends[d]) + "  " +
              std::to_string(static_cast<long>(sampleWeekTotals()[d])) + " ";
  writeText(folder / "DATA3", totals + "\r\n");

  // Yesterday ALEX washed the dishes twice and BEA swept; last month's line
  // is no part of the last 7 days.
  const std::time_t yesterday = std::time(nullptr) - 86400;
  std::tm local{};
  localtime_r(&yesterday, &local);
  char moment[32];
  std::strftime(moment, sizeof moment, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string at(moment);
  writeText(folder / "HISTORY.CSV",
            "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n"
            "2000-01-03T10:00:00,3,CHRIS,7,DO THE WEEKLY SHOPPING,501,20\r\n" +
                at + ",1,ALEX,2,WASH THE DISHES,2,10\r\n" + at +
                ",1,ALEX,2,WASH THE DISHES,2,10\r\n" + at + ",2,BEA,3,SWEEP THE KITCHEN,3,5\r\n");
}

}  // namespace testing_support
