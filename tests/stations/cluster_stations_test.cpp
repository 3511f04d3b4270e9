// The programs on a folder shared through two mounts of one cluster volume, as
// stations on two machines use it: a PLANNER waiting for a lock held through
// the other mount, runs arranging different days from both mounts at once,
// all the stations at work at once across both, and the sample data set made
// through one mount. Afterwards every data file, read through either mount, is
// byte for byte as the same sessions leave it one after another on a local disk.
#include <fcntl.h>

#include <chrono>
#include <map>
#include <thread>

#include "datafiles/job_history.h"
#include "support/cluster_folders.h"
#include "support/held_lock.h"
#include "support/stations_at_once.h"
#include "support/stations_scripts.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class ClusterPrograms : public cluster::ClusterStations {};

TEST_F(ClusterPrograms, APlannerWaitingForALockHeldThroughTheOtherMountGoesOnWhenItIsLetGo) {
  const int waits = shortOrLong(10, 40);
  double slowest = 0, sum = 0;
  for (int n = 0; n < waits; ++n) {
    const size_t holding = static_cast<size_t>(n % 2);
    HeldLock held(through(holding) / "DATA4", F_WRLCK, 0, 0);
    ASSERT_TRUE(held.held());
    LiveSession planner(dir_ / "PLANNER", through(1 - holding));
    planner.send("4711\n1\n");
    ASSERT_TRUE(planner.waitForScreenHolding("please wait\n", 1, 20));
    const auto letGoAt = Clock::now();
    held.release();
    ASSERT_TRUE(planner.waitForScreenEnding(kDaySelection, 20)) << "wait " << n;
    const double took = secondsSince(letGoAt);
    slowest = std::max(slowest, took);
    sum += took;
    planner.send("0\n");
    const SessionResult r = planner.finish(20);
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(r.screen.ends_with(kStartedStart)) << r.screen;
  }
  reportFigures("ClusterPrograms", std::to_string(waits) + " waits ended, " +
                                       cluster::threeDecimals(sum / waits) +
                                       " s after the lock was let go on average, " +
                                       cluster::threeDecimals(slowest) + " s at most");
}

// The replies of task 1 after the day question: `day` with a few jobs, then
// the end of the task.
std::string arrangeOneDay(std::mt19937& random, int day) {
  std::string replies = std::to_string(day) + "\n";
  for (int jobs = pick(random, 1, 6); jobs > 0; --jobs)
    replies += std::to_string(pick(random, 2, kJobs)) + "\n";
  return replies + "0\n0\n";
}

TEST_F(ClusterPrograms, RunsArrangingDifferentDaysFromBothMountsAtOnceKeepBothDays) {
  std::mt19937 random(seedOf("ClusterPrograms.DifferentDays"));
  const int rounds = shortOrLong(20, 100);
  TempDir alone;
  size_t compared = 0;
  int round = 0;
  for (; round < rounds && !HasFailure(); ++round) {
    cluster::copyDataSet(dir_.path(), through(0));
    cluster::copyDataSet(dir_.path(), alone.path());
    const int dayA = pick(random, 1, 8);
    const int dayB = (dayA + pick(random, 0, 6)) % 8 + 1;
    const std::array<std::string, 2> replies{arrangeOneDay(random, dayA),
                                             arrangeOneDay(random, dayB)};
    std::array<std::unique_ptr<LiveSession>, 2> runs;
    for (size_t mount : {0u, 1u}) {
      runs[mount] = std::make_unique<LiveSession>(dir_ / "PLANNER", through(mount));
      runs[mount]->send("4711\n1\n");
    }
    for (auto& run : runs) ASSERT_TRUE(run->waitForScreenEnding(kDaySelection, 20));
    for (size_t mount : {0u, 1u}) runs[mount]->send(replies[mount]);
    for (size_t mount : {0u, 1u}) {
      const SessionResult atOnce = runs[mount]->finish(60);
      const SessionResult single =
          runSession(dir_ / "PLANNER", alone.path(), "4711\n1\n" + replies[mount]);
      ASSERT_EQ(atOnce.status, 0) << "round " << round << ": " << atOnce.errors;
      EXPECT_EQ(withoutWaits(atOnce.screen), single.screen) << "round " << round;
    }
    compared += expectDataAsIn(alone.path());
  }
  reportFigures("ClusterPrograms", std::to_string(round) + " rounds of two runs, both days kept; " +
                                       std::to_string(compared) + " bytes compared");
}

TEST_F(ClusterPrograms, StationsAtOnceAcrossBothMountsEndAsOneAfterAnother) {
  std::mt19937 random(seedOf("ClusterPrograms.AtOnce"));
  const int rounds = shortOrLong(4, 20);
  TempDir alone;
  size_t compared = 0, runs = 0, waits = 0;
  long locks = 0, records = 0;
  double seconds = 0;
  int round = 0;
  for (; round < rounds && !HasFailure(); ++round) {
    cluster::copyDataSet(dir_.path(), through(0));
    cluster::copyDataSet(dir_.path(), alone.path());
    const std::vector<Station> plan =
        stationsOnTwoFolders(random, shortOrLong(6, 8), through(0), through(1));
    const StationsRun run = runAtOnce(plan, dir_.path(), through(static_cast<size_t>(round % 2)),
                                      static_cast<std::uint32_t>(random()), 60, 120);
    expectEachRunAsAlone(plan, run, dir_.path(), alone.path());
    compared += expectDataAsIn(alone.path());
    for (size_t mount : {0u, 1u}) EXPECT_EQ(folderFault(through(mount)), "");
    runs += run.runs;
    waits += run.waits;
    locks += run.locker.locksTaken;
    records += run.locker.recordsChecked;
    seconds += run.seconds;
  }
  EXPECT_GT(waits, 0u) << "no run met a lock";
  reportFigures("ClusterPrograms", std::to_string(round) + " rounds of 7 stations, " +
                                       std::to_string(runs) + " runs in " +
                                       cluster::threeDecimals(seconds) + " s, each as alone; " +
                                       std::to_string(locks) + " locks held by another station, " +
                                       std::to_string(records) + " records checked under them; " +
                                       std::to_string(waits) + " please-wait lines; " +
                                       std::to_string(compared) + " bytes compared");
}

// Members 1 to 4 report jobs done through both mounts at once, while PLANNER
// assigns jobs to members 6 to 8 through either: every report is one whole
// line of HISTORY.CSV, the same through both mounts, each member's lines in
// the order done and as the same sessions write them one after another; every
// other data file is byte for byte as those sessions leave it.
TEST_F(ClusterPrograms, JobsReportedDoneFromBothMountsAtOnceAreEachOneWholeLine) {
  std::mt19937 random(seedOf("ClusterPrograms.JobsDone"));
  std::vector<Member> members(kMembers, Member{2, 801, scheduleOf({})});
  for (size_t m = 0; m < 4; ++m) members[m] = reportingMember(0);
  writeMembers(members);
  TempDir alone;
  cluster::copyDataSet(dir_.path(), through(0));
  cluster::copyDataSet(dir_.path(), alone.path());

  const int sessionsEach = shortOrLong(2, 4);  // 3 reports each: at most 7 jobs to do
  std::vector<Station> plan{{{through(0)}, {}},
                            {{through(1)}, {}},
                            {{through(0), through(1)}, {}},
                            {{through(1), through(0)}, {}},
                            {{through(0), through(1)}, {}}};
  AssigningStation friday{5, {6, 7, 8}, 400, {}};
  for (int n = 0; n < sessionsEach; ++n) {
    for (int m = 1; m <= 4; ++m)
      plan[static_cast<size_t>(m - 1)].sessions.push_back(reportJobsDone(m, 3));
    plan[4].sessions.push_back(assignJobs(random, friday));
  }
  const StationsRun run =
      runAtOnce(plan, dir_.path(), through(1), static_cast<std::uint32_t>(random()), 60, 120);
  // "RECORDED AS DONE ON 2026-12-23 AT 21:31:38:" names the moment.
  expectEachRunAsAlone(plan, run, dir_.path(), alone.path(), [](std::string screen) {
    const std::string lead = "RECORDED AS DONE ON ";
    for (size_t at = screen.find(lead); at != std::string::npos; at = screen.find(lead, at + 1))
      screen.replace(at + lead.size(), 22, "(THE MOMENT)");
    return screen;
  });

  const std::string history = readText(through(0) / df::kHistoryFile);
  EXPECT_EQ(readText(through(1) / df::kHistoryFile), history);
  const df::History atOnce = df::parseHistory(history);
  const df::History oneByOne = df::parseHistory(readText(alone / df::kHistoryFile));
  EXPECT_EQ(atOnce.skippedLines, 0);
  EXPECT_EQ(atOnce.jobs.size(), static_cast<size_t>(4 * 3 * sessionsEach));
  // Each member's lines, the moment of the report aside.
  auto byMember = [](const df::History& h) {
    std::map<float, std::vector<std::string>> lines;
    for (df::JobDone job : h.jobs) {
      job.doneAt = "";
      lines[job.member].push_back(df::historyLine(job));
    }
    return lines;
  };
  EXPECT_EQ(byMember(atOnce), byMember(oneByOne));
  size_t compared = expectDataAsIn(alone.path()) + history.size();
  for (size_t mount : {0u, 1u}) EXPECT_EQ(folderFault(through(mount)), "");
  reportFigures("ClusterPrograms",
                std::to_string(atOnce.jobs.size()) + " jobs reported done through both mounts in " +
                    std::to_string(run.runs) + " runs at once, each line whole; " +
                    std::to_string(compared) + " bytes compared");
}

// SETUP --sample through one mount gives the other the same data set as on a
// local disk; task 1 then runs on it from both mounts, and the time of a run
// is set against the same run on a local disk.
TEST_F(ClusterPrograms, TheSampleMadeThroughOneMountServesBothAndTaskOneRunsOnIt) {
  const std::array<fs::path, 2> sample{through(0) / "sample", through(1) / "sample"};
  TempDir local;
  fs::create_directory(sample[0]);
  for (const fs::path& folder : {sample[0], local.path()})
    ASSERT_EQ(
        runSession("/bin/sh", folder, "'" + (dir_ / "SETUP").string() + "' --sample\n").status, 0);
  size_t compared = 0;
  for (const std::string& name : cluster::dataSetFiles()) {
    // The hash of the security number is salted anew each time.
    const fs::path like = name == "PLANNER.CFG" ? sample[0] : local.path();
    for (const fs::path& folder : sample) {
      EXPECT_EQ(readBytes(folder / name), readBytes(like / name)) << name << " in " << folder;
      compared += readBytes(like / name).size();
    }
  }

  const int runs = shortOrLong(10, 40);
  std::array<double, 2> seconds{0, 0};  // on the cluster, on a local disk
  for (int n = 0; n < runs; ++n) {
    std::string replies = "4711\n1\n" + std::to_string(n % 8 + 1) + "\n";
    for (int job = 2; job <= 7; ++job) replies += std::to_string(job) + "\n";
    replies += "0\n0\n";
    std::array<SessionResult, 2> results;
    for (size_t where : {0u, 1u}) {
      const auto started = Clock::now();
      results[where] =
          runSession(dir_ / "PLANNER",
                     where == 0 ? sample[static_cast<size_t>(n % 2)] : local.path(), replies);
      seconds[where] += secondsSince(started);
    }
    ASSERT_EQ(results[0].status, 0) << results[0].errors;
    EXPECT_EQ(results[0].screen, results[1].screen);
  }
  for (const char* name : {"DATA4", "DATA3"})
    for (const fs::path& folder : sample) {
      EXPECT_EQ(readBytes(folder / name), readBytes(local / name)) << name << " in " << folder;
      compared += readBytes(local / name).size();
    }
  reportFigures("ClusterPrograms",
                "sample made and " + std::to_string(runs) + " task-1 runs, " +
                    std::to_string(compared) + " bytes compared; a run took " +
                    cluster::threeDecimals(seconds[0] / runs) + " s on the cluster, " +
                    cluster::threeDecimals(seconds[1] / runs) + " s on a local disk (" +
                    cluster::threeDecimals(seconds[0] / seconds[1]) + " times as long)");
}

}  // namespace
