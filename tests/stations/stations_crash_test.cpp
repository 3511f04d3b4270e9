// Sessions killed at random moments, as a station that loses its power: PLANNER
// arranging days and assigning jobs, SIGNON and CREW, each sent SIGKILL at a
// random moment of its work. Whatever the moment, the folder stays as usable
// as before: DATA3 loads its 19 numbers, every record file is a whole number of
// records and every record whole, and every member record keeps the bytes of
// its opaque fields.
#include <signal.h>

#include <chrono>
#include <limits>
#include <map>
#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "support/stations_fixture.h"
#include "support/stations_scripts.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
  bool killed;
  double seconds;  // from the start of its work to its end
};

class StationsCrash : public StationsFolder {
 protected:
  // Runs `session` and kills it `killAfter` seconds into its work: for
  // PLANNER, once the task it chose has begun, past the security question.
  Outcome runAndKill(const Session& session, double killAfter) {
    LiveSession run(dir_ / session.program, dir_.path());
    std::string work = session.input;
    if (session.program == "PLANNER") {
      const size_t task = work.find('\n') + 1, taskEnd = work.find('\n', task) + 1;
      run.send(work.substr(0, taskEnd));
      EXPECT_TRUE(run.waitForScreenEnding(work[task] == '1' ? kDaySelection : kOffer, 20));
      work = work.substr(taskEnd);
    }
    const auto started = Clock::now();
    run.send(work);
    if (killAfter < std::numeric_limits<double>::infinity()) {
      std::this_thread::sleep_for(std::chrono::duration<double>(killAfter));
      kill(run.pid(), SIGKILL);  // a run that has ended is not reaped yet: nobody else is hit
    }
    SessionResult r = run.finish(30);
    const std::chrono::duration<double> took = Clock::now() - started;
    const bool killed = r.status == 128 + SIGKILL;
    EXPECT_TRUE(killed || r.status == 0) << r.errors;
    return {killed, took.count()};
  }

  Bytes opaqueFields(const Bytes& members, size_t person) {
    const auto start = members.begin() + static_cast<long>((person - 1) * 131);
    return Bytes(start, start + 83);
  }

  int endPointerOnFile(int day) {
    const std::string text = file("DATA3");
    df::NumberFile onFile;
    onFile.openText("DATA3", text);
    df::DayTotals totals;
    totals.load(onFile);
    return static_cast<int>(totals.endPointer(day - 1));
  }
};

TEST_F(StationsCrash, AKillAtAnyMomentLeavesEveryFileWhole) {
  const std::string name = "StationsCrash";
  std::mt19937 random(seedOf(name));
  const int killPoints = shortOrLong(80, 600);
  std::map<std::string, double> workSeconds;  // of whole runs of each kind, the first unkilled
  int killed = 0, inTheSave = 0;
  AssigningStation friday{5, {1, 2, 3, 4}, 0, {}}, saturday{6, {5, 6, 7, 8}, 0, {}};

  for (int point = 0; point < killPoints; ++point) {
    if (point % 40 == 0) {  // a fresh data set now and then keeps schedule lists from filling
      writeStationsData();
      friday.jobsTaken.clear();
      saturday.jobsTaken.clear();
    }
    Session session;
    std::string kind;
    switch (pick(random, 0, 5)) {
      case 0:
      case 1:
        session = arrangeDays(random, {1, 2, 3, 4, 7, 8});
        kind = "task 1";
        break;
      case 2:
      case 3: {
        AssigningStation& station = pick(random, 0, 1) == 0 ? friday : saturday;
        station.endPointer = endPointerOnFile(station.day);
        session = assignJobs(random, station);
        kind = "task 2";
        break;
      }
      case 4:
        session = signOn(random, {1, 2, 3, 4, 5, 6, 7, 8});
        kind = "SIGNON";
        break;
      default:
        session = addMember(point);
        kind = "CREW";
    }
    const Bytes members = bytes("RECORDS1");
    // A CREW killed after it wrote a new record and before it counted it
    // leaves a record that is no member yet: the next addition takes its place.
    const auto counted = static_cast<size_t>(int16At(bytes("COUNTER5"), 0));
    const bool measured = workSeconds.contains(kind);
    const double killAfter =
        measured ? std::uniform_real_distribution<double>(0, 1.1 * workSeconds[kind])(random)
                 : std::numeric_limits<double>::infinity();
    const Outcome outcome = runAndKill(session, killAfter);
    // The span grows to the longest run of its kind seen to end by itself.
    if (!outcome.killed) workSeconds[kind] = std::max(workSeconds[kind], outcome.seconds);
    killed += outcome.killed ? 1 : 0;

    const std::string where = "kill point " + std::to_string(point) + ", " + kind + " after " +
                              std::to_string(killAfter) + " s";
    ASSERT_EQ(folderFault(dir_.path()), "") << where;
    const Bytes after = bytes("RECORDS1");
    for (size_t person = 1; person <= counted && person * 131 <= members.size(); ++person)
      ASSERT_EQ(opaqueFields(after, person), opaqueFields(members, person))
          << where << ", member " << person;
    // A new DATA3 written beside the old one, and never put in its place.
    const std::vector<std::string> temporaries = temporariesOf(dir_ / "DATA3");
    if (!temporaries.empty()) {
      inTheSave += 1;
      for (const std::string& temporary : temporaries) fs::remove(dir_ / temporary);
    }
  }

  // And the next run goes about its work as on any other day.
  SessionResult next = run("4711\n1\n3\n2\n0\n0\n");
  EXPECT_EQ(next.status, 0) << next.errors;
  EXPECT_TRUE(next.screen.ends_with(kStartedStart)) << next.screen;
  EXPECT_EQ(folderFault(dir_.path()), "");

  std::string runs;
  for (const auto& [kind, seconds] : workSeconds)
    runs += " " + kind + " " + std::to_string(static_cast<int>(seconds * 1000)) + " ms;";
  reportFigures(name,
                std::to_string(killPoints) + " kill points, " + std::to_string(killed) +
                    " runs killed at work (" + std::to_string(inTheSave) +
                    " inside the save of DATA3), the rest had ended; the longest whole runs took" +
                    runs);
}

}  // namespace
