// Several stations on one data folder at once: PLANNER runs arranging days and
// assigning members, SIGNON and CREW, while another process holds locks on
// records and whole files at random moments. Each station owns its days and
// members, so whatever the order of their operations, the folder must end as
// the same sessions leave it when they run one after another: nothing lost,
// nothing torn, every run finished.
#include <chrono>
#include <map>
#include <thread>

#include "siblings_fixture.h"
#include "stations_fixture.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using stations::kJobs;
using stations::pick;

namespace {

struct Session {
  std::string program;
  std::string input;
};
using Station = std::vector<Session>;

std::string line(int number) {
  return std::to_string(number) + "\n";
}

// Task 1 on some of the station's days, each with up to six jobs.
Session arrangeDays(std::mt19937& random, const std::vector<int>& days) {
  std::string input = "4711\n1\n";
  for (int day : days) {
    if (pick(random, 0, 3) == 0) continue;
    input += line(day);
    for (int jobs = pick(random, 0, 6); jobs > 0; --jobs) input += line(pick(random, 2, kJobs));
    input += "0\n";
  }
  return {"PLANNER", input + "0\n"};
}

// Task 2 on the station's day: jobs for its members or for nobody, in the
// day's list or right after it. A member takes at most ten jobs in all, so
// that no schedule list overflows.
struct AssigningStation {
  int day;
  std::vector<int> members;
  int endPointer;
  std::map<int, int> jobsTaken;
};

Session assignJobs(std::mt19937& random, AssigningStation& station) {
  std::string input = "4711\n2\nN\n" + line(pick(random, 1, 9));
  for (int records = pick(random, 1, 4); records > 0; --records) {
    int person = station.members[static_cast<size_t>(
        pick(random, 0, static_cast<int>(station.members.size()) - 1))];
    if (pick(random, 0, 3) == 0 || station.jobsTaken[person] >= 10) person = 0;
    if (person != 0) station.jobsTaken[person] += 1;
    const int last = station.day * 100;
    const int position = pick(random, last - 99, std::min(station.endPointer + 1, last));
    if (position > station.endPointer) station.endPointer = position;
    input += line(person) + line(position) + line(pick(random, 2, kJobs)) +
             (pick(random, 0, 1) == 0 ? "Y\n" : "N\n");
  }
  return {"PLANNER", input + "-1\n"};
}

// Members select a current job among those that day 9 holds, job j at 799 + j.
Session signOn(std::mt19937& random, const std::vector<int>& members) {
  std::string input;
  for (int turns = pick(random, 1, 3); turns > 0; --turns) {
    const int job = pick(random, 2, kJobs);
    input += line(members[static_cast<size_t>(pick(random, 0, 2))]) + "y\n" + line(job) +
             line(799 + job) + "N\n";
  }
  return {"SIGNON", input + "0\n"};
}

Session addMember(int number) {
  return {"CREW", "2\nNEW MEMBER " + std::to_string(number) + "\n\n3\n"};
}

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
    stations::report(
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
