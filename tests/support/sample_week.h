#pragma once
// The sample data set (SETUP --sample) with a week arranged on it: jobs on
// every day, all week and any day, for members and for nobody, recurring and
// once-only, and a history of jobs done in the last days. What the week files
// of it must hold is spelt out here, apart from the code that writes them.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct SampleJob {
  int day;  // 1 to 9
  int slot;
  int job;
  std::string description;
  double value;
  int person;        // 32767: nobody
  std::string name;  // "" for nobody
  bool once;
};

// The placed jobs of the sample week, day by day in list order (Monday's
// blank slot 1 is none of them).
const std::vector<SampleJob>& sampleWeekJobs();
// Each day's total, days 1 to 9.
const std::vector<double>& sampleWeekTotals();

// Writes the week into the sample data set in `folder`: DATA4's slots, DATA3's
// end pointers and totals, each member's schedule list of their slots, and a
// HISTORY.CSV of jobs done yesterday.
void arrangeSampleWeek(const std::filesystem::path& folder);

// Sets member `person`'s schedule list in the data set in `folder` to
// `entries` (job, position), at most 11, the rest empty; the current job and
// every other byte of the record stay as they are.
void writeScheduleList(const std::filesystem::path& folder, int person,
                       const std::vector<std::pair<int, int>>& entries);

}  // namespace testing_support
