// Random reply scripts by the thousand, fed to START and PLANNER: no crash, no
// hang, no run-time error but the end of the input, and the data files as any
// run may leave them (see bad_input_data_set.h). The bulk runs in this process
// on a fake keyboard and clock, so pauses cost nothing; a smaller number of the
// same scripts is piped into the real programs, whose screens and files must be
// those of the run in this process.
//
// JOBSHARE_LONG=1 runs the long variant; random_runs.h tells the other
// settings. A failure names the seed and the script.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/errors/runtime_error.h"
#include "support/bad_input_data_set.h"
#include "support/planner_fixture.h"
#include "support/random_runs.h"

namespace fs = std::filesystem;
using namespace bad_input;
using namespace random_replies;
using namespace random_runs;
using namespace testing_support;

namespace {

constexpr int kShards = 4;

class PlannerRandomReplies : public ::testing::TestWithParam<int> {};

TEST_P(PlannerRandomReplies, DoNoHarm) {
  const int count = scriptCount(600, 12000);
  const std::uint64_t seed = firstSeed() + static_cast<std::uint64_t>(GetParam() * count);
  TempDir dir;
  Tally tally;
  for (int k = 0; k < count; ++k) {
    writeFiles(dir.path(), dataSet());
    const Outcome o = runPlanner(scriptSeed(seed, static_cast<std::uint64_t>(k)), dir.path());
    tally.add(o);
    if (!reportFaults(tally, o, scriptSeed(seed, static_cast<std::uint64_t>(k)),
                      plannerFaults(o, dataSet(), readFiles(dir.path()), {rt::kInputPastEnd})))
      break;
  }
  tally.print("PLANNER in process", seed);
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
  TempDir dir;
  Tally tally;
  std::string menu;
  for (int k = 0; k < count; ++k) {
    const Outcome o = runStart(scriptSeed(seed, static_cast<std::uint64_t>(k)), dir.path());
    tally.add(o);
    if (menu.empty()) menu = o.screen.substr(0, o.screen.find("TASK NUMBER? ") + 13);
    std::vector<std::string> faults = o.faults;
    if (o.kind == Outcome::Stopped && o.code != rt::kInputPastEnd)
      faults.push_back("stopped with " + o.report);
    if (!fs::is_empty(dir.path())) faults.push_back("a file appeared");
    if (!onlyWholeMenus(o.screen, menu)) faults.push_back("a screen that is not the menu");
    if (!reportFaults(tally, o, scriptSeed(seed, static_cast<std::uint64_t>(k)), faults)) break;
  }
  tally.print("START in process", seed);
}

// The same scripts piped into the real programs.
class PlannerRealProcess : public planner_fixture::PlannerSession,
                           public ::testing::WithParamInterface<int> {};

// The real program's screen: the run's screen, then what the fake program it chained to says.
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
  const std::vector<std::string> programs{"PLANNER", "START", "LEDGER"};
  TempDir here;
  Tally tally;
  int paused = 0;
  for (std::uint64_t k = 0; tally.scripts < count; ++k) {
    writeFiles(here.path(), dataSet());
    const Outcome o = runPlanner(scriptSeed(seed, k), here.path());
    if (!oneScript() && (o.pauses > 1 || (o.pauses == 1 && paused >= pausedAllowed))) continue;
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
    if (!reportFaults(tally, o, scriptSeed(seed, k), faults)) break;
  }
  tally.print("PLANNER real process", seed);
}

INSTANTIATE_TEST_SUITE_P(Shards, PlannerRealProcess, ::testing::Range(0, 2));

TEST(StartRealProcess, AgreesWithTheRunInThisProcess) {
  const int count = scriptCount(30, 300);
  const std::uint64_t seed = firstSeed() + 3000000;
  TempDir bin, here;
  fs::copy_file(binDir() / "START", bin / "START");
  for (const char* name : {"SIGNON", "LEDGER", "CREW", "DUTIES", "PLANNER", "SETUP"}) {
    writeText(bin / name, std::string("#!/bin/sh\necho STARTED ") + name + "\n");
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  Tally tally;
  for (int k = 0; k < count; ++k) {
    const Outcome o = runStart(scriptSeed(seed, static_cast<std::uint64_t>(k)), here.path());
    tally.add(o);
    const SessionResult r = runSession(bin / "START", here.path(), o.script, 30);
    std::vector<std::string> faults;
    if (r.screen != realScreen(o)) faults.push_back("the screens differ:\n" + escaped(r.screen));
    if (r.errors != realErrors(o)) faults.push_back("standard error: " + r.errors);
    if (r.status != realStatus(o)) faults.push_back("status " + std::to_string(r.status));
    if (!fs::is_empty(here.path())) faults.push_back("a file appeared");
    if (!reportFaults(tally, o, scriptSeed(seed, static_cast<std::uint64_t>(k)), faults)) break;
  }
  tally.print("START real process", seed);
}

}  // namespace
