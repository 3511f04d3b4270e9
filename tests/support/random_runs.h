#pragma once
// Runs of START and PLANNER in this process on a random keyboard
// (random_replies.h), what they did, and the figures of many of them.
//
// Every script follows from its seed. JOBSHARE_SEED sets the first seed,
// JOBSHARE_SCRIPTS the number of scripts of each test, and JOBSHARE_LONG=1
// runs the long variant. JOBSHARE_SCRIPT_SEED=N runs the one script of seed N
// in every test, as a failure tells.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/file_harm.h"
#include "support/random_replies.h"

namespace random_runs {

// The number of scripts of one test: the short or the long variant's, or
// JOBSHARE_SCRIPTS, or 1 for JOBSHARE_SCRIPT_SEED.
int scriptCount(int shortCount, int longCount);
// True when JOBSHARE_SCRIPT_SEED asks for one script.
bool oneScript();
// The seed of script `k` of a test whose scripts start at `first`.
std::uint64_t scriptSeed(std::uint64_t first, std::uint64_t k);

struct Outcome {
  enum Kind { Returned, Chained, Stopped, Runaway } kind = Returned;
  int status = 0;       // Returned: the exit status
  std::string program;  // Chained: the program started
  int code = 0;         // Stopped: the run-time error
  std::string report;   // Stopped: the error report
  std::string screen;
  std::string script;  // what the program read
  int replies = 0;
  int pauses = 0;
  std::map<random_replies::Question, int> asked;
  std::vector<std::string> faults;  // about the process, not the files
};

// One run in `dir` on the keyboard of `seed`. The run must close every file
// and leave no error trap behind; the trap is reset for the next run anyway.
Outcome runPlanner(std::uint64_t seed, const std::filesystem::path& dir);
Outcome runStart(std::uint64_t seed, const std::filesystem::path& dir);

// The faults of one PLANNER run in a folder that held `before`: a stop with a
// code not in `stopCodes`, a program other than START or LEDGER, or harm to
// the files.
std::vector<std::string> plannerFaults(const Outcome& o, const bad_input::Files& before,
                                       const bad_input::Files& after,
                                       const std::set<int>& stopCodes);

// Figures of a test, printed at its end.
struct Tally {
  int scripts = 0, replies = 0, pauses = 0, faulty = 0;
  std::map<std::string, int> endings;
  std::map<random_replies::Question, int> asked;
  std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();

  void add(const Outcome& o);
  void print(const std::string& what, std::uint64_t seed) const;
};

// Reports a faulty script as a test failure; false once a test has had
// enough of them.
bool reportFaults(Tally& tally, const Outcome& o, std::uint64_t seed,
                  const std::vector<std::string>& faults);

}  // namespace random_runs
