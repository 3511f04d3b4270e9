/*
 * Runs the main routines of PLANNER and START inside the test process on a RandomKeyboard and
 * turns the way each run ends, by return, chain, error or runaway, into an Outcome. plannerFaults
 * then judges a PLANNER outcome together with the data files before and after it, Tally adds up
 * the figures, and reportFaults makes a test failure that carries the seed and the command to
 * repeat it. Two environment variables can replace the number of scripts or narrow a test to a
 * single seed.
 */
#include "support/random_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "programs/planner/calendar_run.h"
#include "programs/start/main_menu.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace bad_input;
using namespace random_replies;
using testing_support::Chained;
using testing_support::longVariant;
using testing_support::ScopedCwd;

namespace random_runs {

namespace {

int openFileCount() {
  int n = 0;
  // Linux lists the open files of the process here. The handle of the listing itself may be
  // counted too, but it is so in both counts and drops out of the comparison.
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::string describe(const Outcome& o, std::uint64_t seed) {
  return "seed " + std::to_string(seed) + ", script \"" + escaped(o.script) + "\"";
}

// Runs `mainRoutine` on a random keyboard made from `seed` in `dir`.
template <class MainRoutine>
Outcome runInProcess(std::uint64_t seed, const fs::path& dir, MainRoutine mainRoutine) {
  ScopedCwd cwd(dir);
  // Counted before the keyboard and the console are made, and again while both still exist, so
  // neither may keep a file open.
  const int filesBefore = openFileCount();
  RandomKeyboard keyboard(seed);
  rt::Console console(keyboard);
  Outcome o;
  try {
    o.status = mainRoutine(console);
    o.kind = Outcome::Returned;
  } catch (const Chained& chained) {
    o.kind = Outcome::Chained;
    o.program = chained.program;
  } catch (const rt::RuntimeError& e) {
    o.kind = Outcome::Stopped;
    o.code = e.code();
    o.report = rt::errorReport(e);
  } catch (const random_replies::Runaway& r) {
    o.kind = Outcome::Runaway;
    o.faults.push_back("no end: " + r.what);
  }
  // Looked at before it is disabled, or the fault could not be seen. Disabling it in any case
  // keeps one run's trap out of the next run in the same process.
  if (rt::errorTrapInstalled()) o.faults.push_back("the error trap outlived the run");
  rt::disableErrorTrap();
  if (openFileCount() != filesBefore) o.faults.push_back("a file was left open");
  o.screen = keyboard.screen();
  o.script = keyboard.typed();
  o.replies = keyboard.replies();
  o.pauses = keyboard.pauses();
  o.asked = keyboard.asked();
  return o;
}

Ending endingOf(const Outcome& o) {
  if (o.kind == Outcome::Chained) return Ending::Chained;
  if (o.kind == Outcome::Stopped) return Ending::Stopped;
  // Both a normal return and a runaway come here.
  return Ending::NothingWritten;
}

}  // namespace

// The number of scripts of one test: the short or the long variant's, or
// JOBSHARE_SCRIPTS.
bool oneScript() {
  // Being set is enough: an empty value counts too, and is then read as seed 0.
  return std::getenv("JOBSHARE_SCRIPT_SEED") != nullptr;
}

std::uint64_t scriptSeed(std::uint64_t first, std::uint64_t k) {
  // The seed from the environment replaces both arguments. Otherwise script 5 of a test that
  // starts at 1000 gets seed 1005.
  if (oneScript()) return std::strtoull(std::getenv("JOBSHARE_SCRIPT_SEED"), nullptr, 10);
  return first + k;
}

int scriptCount(int shortCount, int longCount) {
  // A single seed goes before JOBSHARE_SCRIPTS, and that goes before the short or long variant. A
  // value that does not start with a number is read as 0, which means no scripts.
  if (oneScript()) return 1;
  const char* value = std::getenv("JOBSHARE_SCRIPTS");
  if (value) return std::atoi(value);
  return longVariant() ? longCount : shortCount;
}

Outcome runPlanner(std::uint64_t seed, const fs::path& dir) {
  return runInProcess(seed, dir, [](rt::Console& c) { return planner::runCalendar(c); });
}

Outcome runStart(std::uint64_t seed, const fs::path& dir) {
  return runInProcess(seed, dir, [](rt::Console& c) {
    start::runMainMenu(c);
    // The menu's run gives no status of its own, so a plain return is recorded as 0.
    return 0;
  });
}

std::vector<std::string> plannerFaults(const Outcome& o, const Files& before, const Files& after,
                                       const std::set<int>& stopCodes) {
  // Starts from what the run itself noticed: a trap or file left behind, or a runaway. An error
  // stop is a fault only if its code is not among those the caller accepts.
  std::vector<std::string> faults = o.faults;
  if (o.kind == Outcome::Stopped && !stopCodes.count(o.code))
    faults.push_back("stopped with " + o.report);
  if (o.kind == Outcome::Chained && o.program != "START" && o.program != "LEDGER")
    faults.push_back("chained to " + o.program);
  if (o.kind == Outcome::Returned && o.status != 0)
    faults.push_back("ended with status " + std::to_string(o.status));
  for (const std::string& harm : harmDone(before, after, endingOf(o))) faults.push_back(harm);
  return faults;
}

void Tally::add(const Outcome& o) {
  // The count of faulty scripts is not touched here; reportFaults keeps it.
  ++scripts;
  replies += o.replies;
  pauses += o.pauses;
  std::string ending = o.kind == Outcome::Returned  ? "returned"
                       : o.kind == Outcome::Chained ? "chained to " + o.program
                       : o.kind == Outcome::Stopped ? "stopped, error " + std::to_string(o.code)
                                                    : "runaway";
  ++endings[ending];
  for (const auto& [question, n] : o.asked) asked[question] += n;
}

void Tally::print(const std::string& what, std::uint64_t seed) const {
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", took.count());
  // Asking scriptSeed for script 0 shows the seed really used when the environment sets one.
  testing_support::reportFigures(what, "first seed " + std::to_string(scriptSeed(seed, 0)) + ", " +
                                           std::to_string(scripts) + " scripts, " +
                                           std::to_string(replies) + " replies, " +
                                           std::to_string(faulty) + " faulty, " + seconds + " s");
  // The details, for the log.
  std::cout << what << ": " << pauses << " pauses;";
  for (const auto& [ending, n] : endings) std::cout << " " << ending << " " << n << ";";
  std::cout << " replies to:";
  for (const auto& [question, n] : asked) std::cout << " " << nameOf(question) << " " << n << ";";
  std::cout << std::endl;
}

bool reportFaults(Tally& tally, const Outcome& o, std::uint64_t seed,
                  const std::vector<std::string>& faults) {
  if (faults.empty()) return true;
  ++tally.faulty;
  std::string text;
  for (const std::string& f : faults) text += "\n  " + f;
  // There is a current test only while one is running, so this must be called from within a test.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The failure does not end the test. At most the last 600 bytes of the screen are shown, and the
  // minimum keeps the subtraction from wrapping on a shorter one.
  ADD_FAILURE() << describe(o, seed) << text << "\nscreen ends: \""
                << escaped(
                       o.screen.substr(o.screen.size() - std::min<size_t>(o.screen.size(), 600)))
                << "\"\nalone: JOBSHARE_SCRIPT_SEED=" << seed << " unit_tests --gtest_filter='"
                << test->test_suite_name() << "." << test->name() << "'";
  // Tells the caller whether to go on: true for the first two faulty scripts, false from the
  // third.
  return tally.faulty < 3;
}

}  // namespace random_runs
