// Random reply scripts by the thousand, fed to START and PLANNER: no crash, no
// hang, no run-time error but the end of the input, and the data files as any
// run may leave them (see bad_input_data_set.h). The bulk runs in this process
// on a fake keyboard and clock, so pauses cost nothing; a smaller number of the
// same scripts is piped into the real programs, whose screens and files must be
// those of the run in this process.
//
// Every script follows from its seed. JOBSHARE_SEED sets the first seed,
// JOBSHARE_SCRIPTS the number of scripts of each test, and JOBSHARE_LONG=1
// runs the long variant. A failure names the seed and the script.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "bad_input_data_set.h"
#include "planner/calendar_run.h"
#include "planner_fixture.h"
#include "random_replies.h"
#include "runtime/error_trap.h"
#include "runtime/runtime_error.h"
#include "start/main_menu.h"

namespace fs = std::filesystem;
using namespace bad_input;
using namespace random_replies;
using namespace testing_support;

namespace {

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kShards = 4;

bool longVariant() {
  const char* value = std::getenv("JOBSHARE_LONG");
  return value != nullptr && std::string(value) == "1";
}

std::uint64_t firstSeed() {
  const char* value = std::getenv("JOBSHARE_SEED");
  return value ? std::strtoull(value, nullptr, 10) : kDefaultSeed;
}

// The number of scripts of one test: the short or the long variant's, or
// JOBSHARE_SCRIPTS.
int scriptCount(int shortCount, int longCount) {
  const char* value = std::getenv("JOBSHARE_SCRIPTS");
  if (value) return std::atoi(value);
  return longVariant() ? longCount : shortCount;
}

int openFileCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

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
  std::map<Question, int> asked;
  std::vector<std::string> faults;  // about the process, not the files
};

std::string describe(const Outcome& o, std::uint64_t seed) {
  return "seed " + std::to_string(seed) + ", script \"" + escaped(o.script) + "\"";
}

// Runs `mainRoutine` on a random keyboard made from `seed` in `dir`.
template <class MainRoutine>
Outcome runInProcess(std::uint64_t seed, const fs::path& dir, MainRoutine mainRoutine) {
  ScopedCwd cwd(dir);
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

Outcome runPlanner(std::uint64_t seed, const fs::path& dir) {
  return runInProcess(seed, dir, [](rt::Console& c) { return planner::runCalendar(c); });
}

Outcome runStart(std::uint64_t seed, const fs::path& dir) {
  return runInProcess(seed, dir, [](rt::Console& c) {
    start::runMainMenu(c);
    return 0;
  });
}

Ending endingOf(const Outcome& o) {
  if (o.kind == Outcome::Chained) return Ending::Chained;
  if (o.kind == Outcome::Stopped) return Ending::Stopped;
  return Ending::NothingWritten;
}

// The faults of one PLANNER run: a stop for any reason but the end of the
// input, an unknown program, or harm to the files.
std::vector<std::string> plannerFaults(const Outcome& o, const Files& after) {
  std::vector<std::string> faults = o.faults;
  if (o.kind == Outcome::Stopped && o.code != rt::kInputPastEnd)
    faults.push_back("stopped with " + o.report);
  if (o.kind == Outcome::Chained && o.program != "START" && o.program != "LEDGER")
    faults.push_back("chained to " + o.program);
  if (o.kind == Outcome::Returned && o.status != 0)
    faults.push_back("ended with status " + std::to_string(o.status));
  for (const std::string& harm : harmDone(dataSet(), after, endingOf(o))) faults.push_back(harm);
  return faults;
}

// Figures of a test, printed at its end.
struct Tally {
  int scripts = 0, replies = 0, pauses = 0, faulty = 0;
  std::map<std::string, int> endings;
  std::map<Question, int> asked;

  void add(const Outcome& o) {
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
  void print(const std::string& what, std::uint64_t seed,
             std::chrono::steady_clock::time_point began) const {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::cout << what << ": first seed " << seed << ", " << scripts << " scripts, " << replies
              << " replies, " << pauses << " pauses, " << faulty << " faulty, " << took.count()
              << " s;";
    for (const auto& [ending, n] : endings) std::cout << " " << ending << " " << n << ";";
    std::cout << " replies to:";
    for (const auto& [question, n] : asked) std::cout << " " << nameOf(question) << " " << n << ";";
    std::cout << std::endl;
  }
};

// Reports a faulty script; gives up on the test after a few of them.
bool report(Tally& tally, const Outcome& o, std::uint64_t seed,
            const std::vector<std::string>& faults) {
  if (faults.empty()) return true;
  ++tally.faulty;
  std::string text;
  for (const std::string& f : faults) text += "\n  " + f;
  ADD_FAILURE() << describe(o, seed) << text << "\nscreen ends: \""
                << escaped(
                       o.screen.substr(o.screen.size() - std::min<size_t>(o.screen.size(), 600)))
                << "\"";
  return tally.faulty < 3;
}

class PlannerRandomReplies : public ::testing::TestWithParam<int> {};

TEST_P(PlannerRandomReplies, DoNoHarm) {
  const int count = scriptCount(600, 12000);
  const std::uint64_t seed = firstSeed() + static_cast<std::uint64_t>(GetParam() * count);
  const auto began = std::chrono::steady_clock::now();
  TempDir dir;
  Tally tally;
  for (int k = 0; k < count; ++k) {
    writeFiles(dir.path(), dataSet());
    const Outcome o = runPlanner(seed + static_cast<std::uint64_t>(k), dir.path());
    tally.add(o);
    if (!report(tally, o, seed + static_cast<std::uint64_t>(k),
                plannerFaults(o, readFiles(dir.path()))))
      break;
  }
  tally.print("PLANNER in process", seed, began);
}

INSTANTIATE_TEST_SUITE_P(Shards, PlannerRandomReplies, ::testing::Range(0, kShards));

// The screen of START is nothing but whole menus, each question asked again
// after a reply that is no number.
bool onlyWholeMenus(std::string screen, const std::string& menu) {
  const std::string redo = "?REDO FROM START\nTASK NUMBER? ";
  for (size_t at; (at = screen.find(redo)) != std::string::npos;) screen.erase(at, redo.size());
  for (size_t at = 0; at < screen.size(); at += menu.size())
    if (screen.compare(at, menu.size(), menu) != 0) return false;
  return true;
}

TEST(StartRandomReplies, DoNoHarm) {
  const int count = scriptCount(1000, 20000);
  const std::uint64_t seed = firstSeed() + 1000000;
  const auto began = std::chrono::steady_clock::now();
  TempDir dir;
  Tally tally;
  std::string menu;
  for (int k = 0; k < count; ++k) {
    const Outcome o = runStart(seed + static_cast<std::uint64_t>(k), dir.path());
    tally.add(o);
    if (menu.empty()) menu = o.screen.substr(0, o.screen.find("TASK NUMBER? ") + 13);
    std::vector<std::string> faults = o.faults;
    if (o.kind == Outcome::Stopped && o.code != rt::kInputPastEnd)
      faults.push_back("stopped with " + o.report);
    if (!fs::is_empty(dir.path())) faults.push_back("a file appeared");
    if (!onlyWholeMenus(o.screen, menu)) faults.push_back("a screen that is not the menu");
    if (!report(tally, o, seed + static_cast<std::uint64_t>(k), faults)) break;
  }
  tally.print("START in process", seed, began);
}

// The same scripts piped into the real programs.
class PlannerRealProcess : public planner_fixture::PlannerSession,
                           public ::testing::WithParamInterface<int> {};

// The real program's screen: the run's screen, then what the stand-in says.
std::string realScreen(const Outcome& o) {
  return o.screen + (o.kind == Outcome::Chained ? "STARTED " + o.program + "\n" : "");
}

int realStatus(const Outcome& o) {
  return o.kind == Outcome::Returned ? o.status : o.kind == Outcome::Stopped ? 1 : 0;
}

std::string realErrors(const Outcome& o) {
  return o.kind == Outcome::Stopped ? o.report + "\n" : "";
}

TEST_P(PlannerRealProcess, AgreesWithTheRunInThisProcess) {
  // Real pauses last three seconds: scripts that pause are mostly passed over.
  const int count = scriptCount(40, 400);
  const int pausedAllowed = longVariant() ? 20 : 1;
  const std::uint64_t seed =
      firstSeed() + 2000000 + static_cast<std::uint64_t>(GetParam()) * 100000;
  const auto began = std::chrono::steady_clock::now();
  const std::vector<std::string> programs{"PLANNER", "START", "LEDGER"};
  TempDir here;
  Tally tally;
  int paused = 0;
  for (std::uint64_t k = 0; tally.scripts < count; ++k) {
    writeFiles(here.path(), dataSet());
    const Outcome o = runPlanner(seed + k, here.path());
    if (o.pauses > 1 || (o.pauses == 1 && paused >= pausedAllowed)) continue;
    paused += o.pauses;
    tally.add(o);
    writeFiles(dir_.path(), dataSet());
    const SessionResult r = run(o.script, 60);
    std::vector<std::string> faults;
    if (r.screen != realScreen(o)) faults.push_back("the screens differ:\n" + escaped(r.screen));
    if (r.errors != realErrors(o)) faults.push_back("standard error: " + r.errors);
    if (r.status != realStatus(o)) faults.push_back("status " + std::to_string(r.status));
    if (readFiles(dir_.path(), programs) != readFiles(here.path()))
      faults.push_back("the files differ from the run in this process");
    if (!report(tally, o, seed + k, faults)) break;
  }
  tally.print("PLANNER real process", seed, began);
}

INSTANTIATE_TEST_SUITE_P(Shards, PlannerRealProcess, ::testing::Range(0, 2));

TEST(StartRealProcess, AgreesWithTheRunInThisProcess) {
  const int count = scriptCount(30, 300);
  const std::uint64_t seed = firstSeed() + 3000000;
  const auto began = std::chrono::steady_clock::now();
  TempDir bin, here;
  fs::copy_file(binDir() / "START", bin / "START");
  for (const char* name : {"SIGNON", "LEDGER", "CREW", "DUTIES", "PLANNER", "SETUP"}) {
    writeText(bin / name, std::string("#!/bin/sh\necho STARTED ") + name + "\n");
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  Tally tally;
  for (int k = 0; k < count; ++k) {
    const Outcome o = runStart(seed + static_cast<std::uint64_t>(k), here.path());
    tally.add(o);
    const SessionResult r = runSession(bin / "START", here.path(), o.script, 30);
    std::vector<std::string> faults;
    if (r.screen != realScreen(o)) faults.push_back("the screens differ:\n" + escaped(r.screen));
    if (r.errors != realErrors(o)) faults.push_back("standard error: " + r.errors);
    if (r.status != realStatus(o)) faults.push_back("status " + std::to_string(r.status));
    if (!fs::is_empty(here.path())) faults.push_back("a file appeared");
    if (!report(tally, o, seed + static_cast<std::uint64_t>(k), faults)) break;
  }
  tally.print("START real process", seed, began);
}

}  // namespace
