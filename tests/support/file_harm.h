#pragma once
// What a run of PLANNER may leave in a folder's data files, told from the
// files as they were when it began (which may be damaged) and as it left them.
//
// Whatever the replies, a run:
//   - makes no file and removes none, and never changes JOBS2, COUNTER5 or
//     PLANNER.CFG;
//   - writes to DATA4 only blank slots and whole slots naming a job on the
//     roster with that job's value bytes, a member on the roster or NONE, and
//     ONCE or NONE;
//     DATA4 stays a whole number of slots and never shrinks;
//   - keeps RECORDS1's length and the opaque fields of every member record,
//     never changes a member who must sign on first (current job 1) or a record
//     beyond the member count, and keeps a schedule list in order that was;
//   - changes DATA3 only when it ends by chaining, and then DATA3 is one line
//     of 19 numbers with the leading value as it was, every end pointer within
//     its day, and, if every day total was the sum of its list before and all
//     job values are small multiples of 0.5 (so that the sums are exact), it
//     still is.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/record_bytes.h"

namespace bad_input {

using testing_support::Bytes;
// A folder's files, by name.
using Files = std::map<std::string, Bytes>;

// How a run ended, as far as its files are concerned.
enum class Ending {
  NothingWritten,  // ended before the data files were opened
  Chained,         // left for START or LEDGER: DATA3 written unless nothing changed
  Stopped,         // a run-time error: DATA3 as it was, designed writes kept
};

// Where DATA3's day totals do not describe the calendar DATA4: an end pointer
// outside its day, or a total that is not the sum of its list. nullopt where
// DATA3 does not load its 19 numbers.
std::optional<std::vector<std::string>> totalsAgainstCalendar(const Bytes& dayTotals,
                                                              const Bytes& calendar);

// Everything wrong with `after`; empty when the files are as a run may leave
// them.
std::vector<std::string> harmDone(const Files& before, const Files& after, Ending ending);

}  // namespace bad_input
