#pragma once
// The data set that random reply scripts run on.
//
// The data set is small but every part of the dialogue can reach its edges:
//   JOBS2     9 records, the job count 8 (record 9 is no job on the roster);
//             values 0, 3, 12.5, 0.5, 8, zero as 00 00 80 00, 100, 1
//   RECORDS1  5 records, the member count 4 (record 5 is nobody on the roster):
//             1 a full schedule list, 2 current job 1 (must sign on first),
//             3 a short list, 4 a full list whose last entry names no job
//   DATA4     900 slots; Monday ends at 3, Tuesday at 103, Wednesday is empty
//             with old jobs lying after its end, Saturday is full, day 8 ends at
//             799 and day 9 at 899, so appends past the ninth block are near
//   DATA3     leading value 7, each day total the sum of its list
// All job values are multiples of 0.5, so every day total is exact and stays
// the sum of its list.

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_harm.h"

namespace bad_input {

// The five data files and a PLANNER.CFG for the security number 4711.
const Files& dataSet();

// A PLANNER.CFG text for `number` whose hash is cheap to check (SHA-256
// crypt with the fewest rounds), for runs by the thousand.
std::string cheapSettingsText(float number);

// Makes the folder hold exactly `files` among the data set's names.
void writeFiles(const std::filesystem::path& dir, const Files& files);
// Every regular file of the folder but the programs `ignored`.
Files readFiles(const std::filesystem::path& dir, const std::vector<std::string>& ignored = {});

}  // namespace bad_input
