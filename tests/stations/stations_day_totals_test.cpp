// Nothing lost in DATA3 between stations: runs of PLANNER at once that arrange
// different days keep each other's days, a change another program makes to
// the file during a run is kept, and many saves at once from many processes
// lose nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "runtime/errors/error_trap.h"
#include "support/stations_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

using Days = std::array<std::array<long, 2>, 9>;

const Days kStandardDays{
    {{1, 0}, {103, 116}, {200, 0}, {300, 0}, {400, 0}, {500, 0}, {600, 0}, {700, 0}, {800, 0}}};

Days with(Days days, size_t dayIndex, long endPointer, long total) {
  days[dayIndex] = {endPointer, total};
  return days;
}

// Task 1 arranges Wednesday with jobs 2 and 5 (3 + 8); task 2 appends job 7
// (100) for nobody at slot 401, the first of Friday.
const std::string kArrangeWednesday = "3\n2\n5\n0\n0\n";
const std::string kAppendToFriday = "N\n5\n0\n401\n7\nN\n-1\n";

class StationsDayTotals : public PlannerSession {
 protected:
  // A PLANNER that has loaded DATA3 and waits in the task chosen.
  std::unique_ptr<LiveSession> runUpToTask(const std::string& task) {
    auto session = std::make_unique<LiveSession>(dir_ / "PLANNER", dir_.path());
    session->send("4711\n" + task + "\n");
    EXPECT_TRUE(session->waitForScreenEnding(task == "1" ? kDaySelection : kOffer, 20));
    return session;
  }
  void expectEndedWell(LiveSession& session, const std::string& rest) {
    session.send(rest);
    SessionResult r = session.finish(20);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.screen.ends_with(kStartedStart)) << r.screen;
  }
};

struct SaveOrder {
  const char* name;
  bool firstToLoadSavesFirst;
};

void PrintTo(const SaveOrder& order, std::ostream* out) {
  *out << order.name;
}

class StationsTwoRuns : public StationsDayTotals,
                        public ::testing::WithParamInterface<SaveOrder> {};

// Two managers at once: both runs load the same totals; whichever saves last
// keeps the other's day.
TEST_P(StationsTwoRuns, ArrangingDifferentDaysKeepsBothDays) {
  auto first = runUpToTask("1");
  auto second = runUpToTask("2");
  if (GetParam().firstToLoadSavesFirst) {
    expectEndedWell(*first, kArrangeWednesday);
    expectEndedWell(*second, kAppendToFriday);
  } else {
    expectEndedWell(*second, kAppendToFriday);
    expectEndedWell(*first, kArrangeWednesday);
  }
  EXPECT_EQ(file("DATA3"), totalsLine(7, with(with(kStandardDays, 2, 202, 11), 4, 401, 100)));
}

INSTANTIATE_TEST_SUITE_P(Orders, StationsTwoRuns,
                         ::testing::Values(SaveOrder{"FirstToLoadSavesFirst", true},
                                           SaveOrder{"FirstToLoadSavesLast", false}),
                         [](const auto& param) { return std::string(param.param.name); });

// While PLANNER arranges Wednesday, another program writes DATA3 with a new
// leading value and new totals for Wednesday and Sunday. The run replaces only
// Wednesday, the day it changed; since another saved Wednesday too, it keeps
// the larger end pointer and makes the total the sum of the list as DATA4
// holds it (this run's two jobs, the slots after them blank).
TEST_F(StationsDayTotals, AChangeAnotherProgramMadeDuringTheRunIsKept) {
  auto run = runUpToTask("1");
  writeTotals(totalsLine(42, with(with(kStandardDays, 2, 250, 99), 6, 605, 30)));
  expectEndedWell(*run, kArrangeWednesday);
  EXPECT_EQ(file("DATA3"), totalsLine(42, with(with(kStandardDays, 2, 250, 11), 6, 605, 30)));
}

// The save opens DATA3 and only then locks it. Here another program puts a
// new DATA3 in place between the two: a read lease on the file holds the
// save's open until the new file is in place. The save must see that the file
// it locked is no longer DATA3 and merge with the new one.
TEST_F(StationsDayTotals, ADATA3PutInPlaceWhileTheSaveOpensTheOldOneIsMergedWith) {
  auto run = runUpToTask("1");
  const auto oldAction = signal(SIGIO, SIG_IGN);  // the lease's notice
  const int leased = open((dir_ / "DATA3").c_str(), O_RDONLY);
  if (fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
    close(leased);
    GTEST_SKIP() << "this file system grants no leases";
  }
  run->send(kArrangeWednesday);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fcntl(leased, F_GETLEASE) != F_UNLCK && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  writeText(dir_ / "DATA3.NEW", totalsLine(42, with(kStandardDays, 6, 605, 30)));
  ASSERT_EQ(rename((dir_ / "DATA3.NEW").c_str(), (dir_ / "DATA3").c_str()), 0);
  fcntl(leased, F_SETLEASE, F_UNLCK);
  close(leased);
  signal(SIGIO, oldAction);

  SessionResult r = run->finish(20);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(file("DATA3"), totalsLine(42, with(with(kStandardDays, 2, 202, 11), 6, 605, 30)));
}

// Nine runs wait at the day question, then each arranges its own day at the
// same moment: their saves meet, and every day is kept, slots and totals.
TEST_F(StationsDayTotals, NineRunsArrangingTheirOwnDaysAtOnceKeepEveryDay) {
  const int rounds = stations::shortOrLong(3, 40);
  const std::array<int, 4> jobs{2, 5, 7, 9};
  const std::array<long, 4> values{3, 8, 100, 1};
  for (int round = 0; round < rounds; ++round) {
    writeStandardData();
    std::vector<std::unique_ptr<LiveSession>> runs;
    for (int day = 1; day <= 9; ++day) runs.push_back(runUpToTask("1"));
    std::vector<Slot> calendar(900);
    Days days = kStandardDays;
    for (int day = 1; day <= 9; ++day) {
      const size_t which = static_cast<size_t>(day + round) % jobs.size();
      runs[static_cast<size_t>(day - 1)]->send(std::to_string(day) + "\n" +
                                               std::to_string(jobs[which]) + "\n0\n0\n");
      const long slot = day == 1 ? 2 : (day - 1) * 100 + 1;  // Monday's list starts behind slot 1
      calendar[static_cast<size_t>(slot - 1)] = {
          standardJobs()[static_cast<size_t>(jobs[which] - 1)].value, jobs[which]};
      days[static_cast<size_t>(day - 1)] = {slot, values[which]};
    }
    for (auto& run : runs) {
      SessionResult r = run->finish(30);
      ASSERT_EQ(r.status, 0) << r.errors;
    }
    ASSERT_EQ(file("DATA3"), totalsLine(7, days)) << "round " << round;
    ASSERT_EQ(bytes("DATA4"), calendarBytes(calendar)) << "round " << round;
  }
  reportFigures(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                std::to_string(rounds) + " rounds of 9 runs at once, every day kept");
}

// Nine processes each own a day and save it again and again, each save
// loading the file anew as a run does: the lock, the check that the locked
// file is still the one named DATA3, and the merge keep every day's last save.
TEST_F(StationsDayTotals, NineProcessesSavingTheirOwnDaysLoseNoSave) {
  const int saves = stations::shortOrLong(25, 300);
  const std::string path = (dir_ / "DATA3").string();
  std::vector<pid_t> children;
  for (int day = 0; day < 9; ++day) {
    pid_t pid = fork();
    if (pid == 0) {
      rt::installErrorTrap([](const rt::RuntimeError& e) {
        if (e.code() != rt::kFileInUse) return rt::TrapAnswer::Stop;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return rt::TrapAnswer::Resume;
      });
      try {
        for (int n = 1; n <= saves; ++n) {
          df::NumberFile file;
          file.openForReading(path);
          df::DayTotals totals;
          if (totals.load(file) != df::TotalsLoadResult::Loaded) _exit(2);
          file.close();
          totals.setDayTotal(day, static_cast<float>(1000 * day + n));
          totals.save(path);
        }
      } catch (const rt::RuntimeError&) {
        _exit(3);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  Days days = kStandardDays;
  for (size_t day = 0; day < 9; ++day) days[day][1] = 1000 * static_cast<long>(day) + saves;
  EXPECT_EQ(file("DATA3"), totalsLine(7, days));
  reportFigures(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                std::to_string(9 * saves) + " saves from 9 processes, none lost");
}

}  // namespace
