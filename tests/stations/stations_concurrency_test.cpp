// Several stations on one data folder at once: PLANNER runs arranging days and
// assigning members, SIGNON and CREW, while another process holds locks on
// records and whole files at random moments. Each station owns its days and
// members, so whatever the order of their operations, the folder must end as
// the same sessions leave it when they run one after another: nothing lost,
// nothing torn, every run finished.
#include <chrono>
#include <thread>

#include "support/other_stations.h"
#include "support/siblings_fixture.h"
#include "support/stations_fixture.h"
#include "support/stations_scripts.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

using Station = std::vector<Session>;

std::vector<Station> makeStations(std::mt19937& random, int sessionsEach) {
  std::vector<Station> stations(6);
  AssigningStation friday{5, {1, 2, 3}, 400, {}}, saturday{6, {4, 5}, 500, {}};
  for (int n = 0; n < sessionsEach; ++n) {
    stations[0].push_back(arrangeDays(random, {1, 2}));
    stations[1].push_back(arrangeDays(random, {3, 4, 7}));
    stations[2].push_back(assignJobs(random, friday));
    stations[3].push_back(assignJobs(random, saturday));
    stations[4].push_back(signOn(random, {6, 7, 8}));
    stations[5].push_back(addMember(n + 1));
  }
  return stations;
}

std::string withoutWaits(std::string screen) {
  for (const std::string wait : {"please wait\n", "PLEASE WAIT\n"})
    for (size_t at; (at = screen.find(wait)) != std::string::npos;) screen.erase(at, wait.size());
  return screen;
}

class StationsAtOnce : public stations::StationsFolder {};

TEST_F(StationsAtOnce, EveryRunFinishesAndNothingIsLostOrTorn) {
  const std::string name = "StationsAtOnce";
  std::mt19937 random(stations::seedOf(name));
  const std::vector<Station> plan = makeStations(random, stations::shortOrLong(6, 25));

  // The same sessions one after another, in a folder of their own.
  TempDir reference;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    fs::copy(entry.path(), reference / entry.path().filename().string());

  const auto started = std::chrono::steady_clock::now();
  std::vector<std::vector<SessionResult>> results(plan.size());
  {
    stations::RandomLocker locker(dir_.path(), static_cast<std::uint32_t>(random()),
                                  stations::shortOrLong(30.0, 300.0));
    std::vector<std::thread> running;
    for (size_t s = 0; s < plan.size(); ++s) {
      running.emplace_back([&, s] {
        for (const Session& session : plan[s])
          results[s].push_back(runSession(dir_ / session.program, dir_.path(), session.input,
                                          stations::shortOrLong(60.0, 400.0)));
      });
    }
    for (std::thread& station : running) station.join();
    const stations::RandomLocker::Figures figures = locker.finish();
    EXPECT_EQ(figures.faults, "");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    size_t runs = 0, waits = 0;
    for (const auto& station : results)
      for (const SessionResult& r : station) {
        runs += 1;
        waits += occurrences(r.screen, "please wait\n") + occurrences(r.screen, "PLEASE WAIT\n");
      }
    EXPECT_GT(waits, 0u) << "no run met a lock";
    reportFigures(
        name, std::to_string(plan.size()) + " stations, " + std::to_string(runs) + " runs in " +
                  std::to_string(took.count()) + " s; " + std::to_string(figures.locksTaken) +
                  " locks held, " + std::to_string(figures.recordsChecked) +
                  " records checked under them; " + std::to_string(waits) + " please-wait lines");
  }

  for (size_t s = 0; s < plan.size(); ++s) {
    for (size_t n = 0; n < plan[s].size(); ++n) {
      const Session& session = plan[s][n];
      SessionResult alone =
          runSession(reference / session.program, reference.path(), session.input);
      const SessionResult& atOnce = results[s][n];
      ASSERT_EQ(alone.status, 0) << "station " << s << " run " << n << ": " << alone.errors
                                 << session.input << alone.screen;
      EXPECT_EQ(atOnce.status, 0) << "station " << s << " run " << n << ": " << atOnce.errors;
      EXPECT_TRUE(atOnce.screen.ends_with("STARTED START\n")) << atOnce.screen;
      EXPECT_EQ(withoutWaits(atOnce.screen), alone.screen) << "station " << s << " run " << n;
    }
  }
  for (const auto& [file, length] : stations::dataFileLayout())
    EXPECT_EQ(this->file(file), readText(reference / file)) << file;
  EXPECT_EQ(stations::folderFault(dir_.path()), "");
}

}  // namespace
