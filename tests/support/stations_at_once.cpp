/*
 * Runs scripted sessions of several stations in parallel and compares each with the same session
 * run alone. A plan lists the stations, one thread works through each station's sessions in order,
 * and the results keep the plan's indexes, station first and session second. The replay walks the
 * plan by those indexes, so it must be given the very plan that produced the run.
 */
#include "support/stations_at_once.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace stations {

std::string withoutWaits(std::string screen) {
  // The newline goes with the text, so the screen closes up as if the line had never been shown.
  // The search restarts after each removal until none is left.
  for (const std::string wait : {"please wait\n", "PLEASE WAIT\n"})
    for (size_t at; (at = screen.find(wait)) != std::string::npos;) screen.erase(at, wait.size());
  return screen;
}

std::vector<Station> stationsOnTwoFolders(std::mt19937& random, int sessionsEach, const fs::path& a,
                                          const fs::path& b) {
  // Even stations work in `a` and odd ones in `b`, except the last, which changes folder with each
  // session.
  std::vector<Station> stations{{{a}, {}}, {{b}, {}}, {{a}, {}},   {{b}, {}},
                                {{a}, {}}, {{b}, {}}, {{a, b}, {}}};
  AssigningStation friday{5, {1, 2, 3}, 400, {}}, saturday{6, {4, 5}, 500, {}};
  for (int n = 0; n < sessionsEach; ++n) {
    stations[0].sessions.push_back(arrangeDays(random, {1, 2}));
    stations[1].sessions.push_back(arrangeDays(random, {3, 4, 7}));
    stations[2].sessions.push_back(assignJobs(random, friday));
    stations[3].sessions.push_back(assignJobs(random, saturday));
    stations[4].sessions.push_back(signOn(random, {6, 7}));
    stations[5].sessions.push_back(signOn(random, {8}));
    // CREW in a, DUTIES in b, DUTIES in a, CREW in b, and so on.
    const bool crew = n % 4 == 0 || n % 4 == 3;
    // The folder changes every session, so changing the program every session too would tie each
    // program to one folder. The pattern of four brings each program to both. The number n + 1
    // differs from session to session.
    stations[6].sessions.push_back(crew ? addMember(n + 1) : addJob(n + 1));
  }
  return stations;
}

StationsRun runAtOnce(const std::vector<Station>& plan, const fs::path& programs,
                      const fs::path& lockedFolder, std::uint32_t lockerSeed, double lockerSeconds,
                      double sessionTimeout) {
  StationsRun run;
  // Sized before the threads start, because each thread appends to its own station's list without
  // a lock and the outer vector must not move meanwhile.
  run.results.resize(plan.size());
  const auto started = std::chrono::steady_clock::now();
  // Started before the stations and finished after the last has joined, so its locks can fall
  // anywhere in their work.
  RandomLocker locker(lockedFolder, lockerSeed, lockerSeconds);
  std::vector<std::thread> running;
  for (size_t s = 0; s < plan.size(); ++s) {
    running.emplace_back([&, s] {
      const Station& station = plan[s];
      for (size_t n = 0; n < station.sessions.size(); ++n) {
        const Session& session = station.sessions[n];
        run.results[s].push_back(runSession(programs / session.program,
                                            station.folders[n % station.folders.size()],
                                            session.input, sessionTimeout));
      }
    });
  }
  for (std::thread& station : running) station.join();
  run.locker = locker.finish();
  // The time includes finishing the locker.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  for (const auto& station : run.results)
    for (const SessionResult& r : station) {
      run.runs += 1;
      run.waits += occurrences(r.screen, "please wait\n") + occurrences(r.screen, "PLEASE WAIT\n");
    }
  return run;
}

std::string figuresOf(const StationsRun& run, size_t stations) {
  return std::to_string(stations) + " stations, " + std::to_string(run.runs) + " runs in " +
         std::to_string(run.seconds) + " s; " + std::to_string(run.locker.locksTaken) +
         " locks held, " + std::to_string(run.locker.recordsChecked) +
         " records checked under them; " + std::to_string(run.waits) + " please-wait lines";
}

// The replays share one folder and build on each other, all of station 0's sessions first, then
// station 1's. This order differs from that of the run, so the comparison relies on stations whose
// screens do not depend on each other's work.
void expectEachRunAsAlone(const std::vector<Station>& plan, const StationsRun& run,
                          const fs::path& programs, const fs::path& reference,
                          const std::function<std::string(std::string)>& timeless) {
  EXPECT_EQ(run.locker.faults, "");
  for (size_t s = 0; s < plan.size(); ++s) {
    for (size_t n = 0; n < plan[s].sessions.size(); ++n) {
      const Session& session = plan[s].sessions[n];
      const SessionResult alone = runSession(programs / session.program, reference, session.input);
      const SessionResult& atOnce = run.results[s][n];
      // A replay that fails alone stops the check, since later replays would build on its files.
      // Differences in the run itself are reported and the check goes on.
      ASSERT_EQ(alone.status, 0) << "station " << s << " run " << n << ": " << alone.errors
                                 << session.input << alone.screen;
      EXPECT_EQ(atOnce.status, 0) << "station " << s << " run " << n << ": " << atOnce.errors;
      EXPECT_TRUE(atOnce.screen.ends_with("STARTED START\n")) << atOnce.screen;
      // Wait lines are taken out of the parallel screen only, as a session alone has no other
      // station to wait for.
      EXPECT_EQ(timeless(withoutWaits(atOnce.screen)), timeless(alone.screen))
          << "station " << s << " run " << n;
    }
  }
}

}  // namespace stations
