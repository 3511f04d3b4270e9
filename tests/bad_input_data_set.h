#pragma once
// The data set that random reply scripts run on, and what any run may leave
// in it.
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
// All job values are multiples of 0.5, so every day total is exact and must
// equal the sum of its list after any run that ends normally.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bad_input {

using Bytes = std::vector<std::uint8_t>;
// A folder's files, by name.
using Files = std::map<std::string, Bytes>;

// The five data files and a PLANNER.CFG for the security number 4711.
const Files& dataSet();

// A PLANNER.CFG text for `number` whose hash is cheap to check (SHA-256
// crypt with the fewest rounds), for runs by the thousand.
std::string cheapSettingsText(float number);

// Makes the folder hold exactly `files` among the data set's names.
void writeFiles(const std::filesystem::path& dir, const Files& files);
// Every regular file of the folder but the programs `ignored`.
Files readFiles(const std::filesystem::path& dir, const std::vector<std::string>& ignored = {});

// How a run ended, as far as its files are concerned.
enum class Ending {
  NothingWritten,  // ended before the data files were opened
  Chained,         // left for START or LEDGER: DATA3 written unless nothing changed
  Stopped,         // a run-time error: DATA3 as it was, designed writes kept
};

// Everything wrong with `after`, a folder that held `before` (the data set)
// when a run began; empty when the files are as any run may leave them.
std::vector<std::string> harmDone(const Files& before, const Files& after, Ending ending);

}  // namespace bad_input
