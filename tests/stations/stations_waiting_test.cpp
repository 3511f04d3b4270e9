// A station that waits for a file another station holds sleeps between its
// tries: it uses under 2% of a core, and PLANNER says "please wait" about once
// a second, however long the wait.
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/held_lock.h"
#include "support/other_stations.h"
#include "support/stations_fixture.h"

using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Wait {
  const char* name;
  const char* program;
  std::string beforeTheLock;  // replies, and the screen that shows they were taken
  std::string shownBefore;
  const char* file;  // held, from `start` for `length` bytes (0: to the end)
  short type;
  off_t start, length;
  std::string whileHeld;  // the replies that run into the held file
  std::string waitLine;
  bool saysItEverySecond;
};

void PrintTo(const Wait& wait, std::ostream* out) {
  *out << wait.name;
}

class StationsWaiting : public StationsFolder, public ::testing::WithParamInterface<Wait> {};

TEST_P(StationsWaiting, UsesUnderTwoPercentOfACoreAndSaysPleaseWaitAboutOnceASecond) {
  const Wait& wait = GetParam();
  const double heldFor = shortOrLong(3.0, 12.0);
  LiveSession station(dir_ / wait.program, dir_.path());
  if (!wait.beforeTheLock.empty()) {
    station.send(wait.beforeTheLock);
    ASSERT_TRUE(station.waitForScreenEnding(wait.shownBefore, 20));
  }
  // A file the station makes on its first use (HISTORY.CSV) is made first here, to be held.
  if (!std::filesystem::exists(dir_ / wait.file)) writeText(dir_ / wait.file, "");
  HeldLock held(dir_ / wait.file, wait.type, wait.start, wait.length);
  ASSERT_TRUE(held.held());
  station.send(wait.whileHeld);
  ASSERT_TRUE(station.waitForScreenHolding(wait.waitLine, 1, 20));

  const auto firstLine = Clock::now();
  const double cpuAtFirst = cpuSeconds(station.pid());
  size_t lines = 1;
  double lastLineAt = 0;
  while (secondsSince(firstLine) < heldFor) {
    if (wait.saysItEverySecond && station.waitForScreenHolding(wait.waitLine, lines + 1, 0.1)) {
      lines += 1;
      lastLineAt = secondsSince(firstLine);
    } else if (!wait.saysItEverySecond) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  const double cpu = (cpuSeconds(station.pid()) - cpuAtFirst) / secondsSince(firstLine);
  held.release();
  SessionResult r = station.finish(20);

  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.screen.ends_with(kStartedStart)) << r.screen;
  EXPECT_LT(cpu, 0.02);
  char figures[160];
  std::snprintf(figures, sizeof figures, "%.2f%% of a core over %.1f s", 100 * cpu,
                secondsSince(firstLine));
  std::string text = figures;
  if (wait.saysItEverySecond) {
    ASSERT_GE(lines, 3u);
    const double perSecond = static_cast<double>(lines - 1) / lastLineAt;
    EXPECT_GT(perSecond, 0.75);
    EXPECT_LT(perSecond, 1.25);
    std::snprintf(figures, sizeof figures, "; %zu please-wait lines, %.2f a second", lines,
                  perSecond);
    text += figures;
  }
  reportFigures(std::string("StationsWaiting/") + wait.name, text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StationsWaiting,
    ::testing::Values(
        // Another station writes somewhere in DATA4: PLANNER cannot open it.
        Wait{"PlannerOpeningACalendarBeingWritten", "PLANNER", "", "", "DATA4", F_WRLCK, 0, 0,
             "4711\n1\n0\n", "please wait\n", true},
        // Another station reads DATA3: PLANNER's save must wait.
        Wait{"PlannerSavingTotalsBeingRead", "PLANNER", "4711\n1\n", kDaySelection, "DATA3",
             F_RDLCK, 0, 0, "0\n", "please wait\n", true},
        // Another station writes member 2's record: SIGNON cannot open RECORDS1.
        Wait{"SignonOpeningAMemberBeingWritten", "SIGNON", "", "", "RECORDS1", F_WRLCK, 131, 131,
             "2\nN\nN\n0\n", "PLEASE WAIT\n", false},
        // Another station reads member 2's record: SIGNON's report of a job
        // done, a read and a rewrite under one exclusive lock, must wait.
        Wait{"SignonReportingForAMemberBeingRead", "SIGNON", "2\n",
             "HAVE YOU DONE YOUR CURRENT JOB (Y/N)? ", "RECORDS1", F_RDLCK, 131, 131, "y\n\nN\n0\n",
             "PLEASE WAIT\n", false},
        // Another station reads the history: the report's append must wait.
        Wait{"SignonAppendingToAHistoryBeingRead", "SIGNON", "2\n",
             "HAVE YOU DONE YOUR CURRENT JOB (Y/N)? ", "HISTORY.CSV", F_RDLCK, 0, 0, "y\n\nN\n0\n",
             "PLEASE WAIT\n", false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
