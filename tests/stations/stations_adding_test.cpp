// Stations adding to the rosters at once, and PLANNER runs changing the same
// days at once: no addition lost, two additions never told the same number,
// and every day's total the sum of its list, its end pointer the last slot of
// the list, whatever the order of the runs' operations.
#include <fcntl.h>

#include <set>
#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "datafiles/slot_record.h"
#include "support/held_lock.h"
#include "support/other_stations.h"
#include "support/programs_fixture.h"
#include "support/stations_fixture.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

struct Roster {
  const char* program;
  const char* file;
  size_t recordLength;
  int countField;  // in COUNTER5: 0 members, 1 jobs
  int count;       // in the stations data set
  const char* (*addition)(int n, std::string& text);
};

const char* newMember(int n, std::string& text) {
  text = "2\nNEW MEMBER " + std::to_string(n) + "\n\n3\n";
  return "NEW MEMBER ";
}
const char* newJob(int n, std::string& text) {
  text = "2\nNEW JOB " + std::to_string(n) + "\n1\n\n3\n";
  return "NEW JOB ";
}

constexpr int kAddingStations = 4;  // to each roster

const Roster kRosters[] = {{"CREW", "RECORDS1", 131, 0, kMembers, newMember},
                           {"DUTIES", "JOBS2", 139, 1, kJobs, newJob}};

int countIn(const Bytes& counts, int field) {
  return int16At(counts, static_cast<size_t>(2 * field));
}

// The numbers the screen says the additions were given.
std::vector<int> numbersTold(const std::string& screen) {
  std::vector<int> told;
  const std::string says = "IDENTIFICATION NUMBER IS ";
  for (size_t at = screen.find(says); at != std::string::npos; at = screen.find(says, at + 1))
    told.push_back(std::stoi(screen.substr(at + says.size())));
  return told;
}

// How many records of the roster carry the text `name` at the start of their
// name or description.
int recordsNamed(const Roster& roster, const Bytes& file, const std::string& name) {
  const size_t at = std::string(roster.program) == "CREW" ? 10 : 0;
  int found = 0;
  for (size_t n = 1; n * roster.recordLength <= file.size(); ++n) {
    const Bytes record = recordOf(file, roster.recordLength, n);
    const std::string text(record.begin() + static_cast<long>(at),
                           record.begin() + static_cast<long>(at + name.size() + 1));
    if (text == name + " ") ++found;
  }
  return found;
}

class StationsAdding : public StationsFolder {};

// Two stations add at once while the first one's new record is held by a
// third: the second must wait for the first's whole addition, not read the
// same count and write the same record.
TEST_F(StationsAdding, TwoStationsAddingAtOnceGetTwoNumbers) {
  for (const Roster& roster : kRosters) {
    SCOPED_TRACE(roster.program);
    const off_t next = static_cast<off_t>(static_cast<size_t>(roster.count) * roster.recordLength);
    HeldLock reader(dir_ / roster.file, F_RDLCK, next, static_cast<off_t>(roster.recordLength));
    ASSERT_TRUE(reader.held());
    std::string first, second;
    const std::string name = roster.addition(1, first);
    roster.addition(2, second);
    LiveSession one(dir_ / roster.program, dir_.path());
    one.send(first);
    ASSERT_TRUE(one.waitForScreenHolding("PLEASE WAIT", 1, 20));
    LiveSession two(dir_ / roster.program, dir_.path());
    two.send(second);
    ASSERT_TRUE(two.waitForScreenHolding("PLEASE WAIT", 1, 20));
    reader.release();
    const SessionResult r1 = one.finish(20), r2 = two.finish(20);
    ASSERT_EQ(r1.status, 0) << r1.errors;
    ASSERT_EQ(r2.status, 0) << r2.errors;
    EXPECT_EQ(numbersTold(r1.screen), std::vector<int>{roster.count + 1});
    EXPECT_EQ(numbersTold(r2.screen), std::vector<int>{roster.count + 2});
    const Bytes file = bytes(roster.file);
    EXPECT_EQ(countIn(bytes("COUNTER5"), roster.countField), roster.count + 2);
    EXPECT_EQ(file.size(), static_cast<size_t>(roster.count + 2) * roster.recordLength);
    EXPECT_EQ(recordsNamed(roster, file, name + "1"), 1);
    EXPECT_EQ(recordsNamed(roster, file, name + "2"), 1);
    EXPECT_EQ(folderFault(dir_.path()), "");
    writeStationsData();
  }
}

// PLANNER's task 2 on `day` for nobody: `jobs` in the day's first slots on,
// each replacing what stands there or added after the list's end.
std::string placeFromTheStart(int day, const std::vector<int>& jobs) {
  std::string script = "4711\n2\nN\n" + std::to_string(day) + "\n";
  for (size_t i = 0; i < jobs.size(); ++i)
    script += "0\n" + std::to_string((day - 1) * 100 + 1 + static_cast<int>(i)) + "\n" +
              std::to_string(jobs[i]) + "\nN\n";
  return script + "-1\n";
}

// Many stations at once: PLANNERs several to a day, CREWs and DUTIES adding.
TEST_F(StationsAdding, ManyStationsAtOnceLoseNothingAndKeepEveryTotalTrue) {
  const std::string testName = "StationsAddingManyAtOnce";
  std::mt19937 random(seedOf(testName));
  const int rounds = shortOrLong(4, 20);
  const std::vector<int> sharedDays{3, 3, 3, 4, 4, 4, 6, 6};
  const int jobsWithExactValues[] = {2, 3, 5, 6, 7, 9};  // sums stay exact in single precision

  struct Station {
    std::vector<std::pair<std::string, std::string>> runs;  // program, input
    std::vector<SessionResult> results;
  };
  std::vector<Station> plan;
  for (int day : sharedDays) {
    Station station;
    for (int round = 0; round < rounds; ++round) {
      std::vector<int> jobs(static_cast<size_t>(pick(random, 1, 4)));
      for (int& job : jobs) job = jobsWithExactValues[pick(random, 0, 5)];
      station.runs.push_back({"PLANNER", placeFromTheStart(day, jobs)});
    }
    plan.push_back(station);
  }
  int additions = 0;
  for (const Roster& roster : kRosters) {
    for (int s = 0; s < kAddingStations; ++s) {
      Station station;
      for (int round = 0; round < rounds; ++round) {
        std::string input;
        roster.addition(++additions, input);
        station.runs.push_back({roster.program, input});
      }
      plan.push_back(station);
    }
  }

  std::vector<std::thread> running;
  for (Station& station : plan)
    running.emplace_back([&] {
      for (const auto& [program, input] : station.runs)
        station.results.push_back(
            runSession(dir_ / program, dir_.path(), input, shortOrLong(60.0, 300.0)));
    });
  for (std::thread& station : running) station.join();

  size_t runs = 0;
  std::map<std::string, std::vector<int>> told;
  for (size_t s = 0; s < plan.size(); ++s)
    for (size_t r = 0; r < plan[s].results.size(); ++r) {
      const SessionResult& result = plan[s].results[r];
      const std::string& program = plan[s].runs[r].first;
      ++runs;
      ASSERT_EQ(result.status, 0) << program << ": " << result.errors;
      ASSERT_TRUE(result.screen.ends_with(planner_fixture::kStartedStart)) << result.screen;
      for (int number : numbersTold(result.screen)) told[program].push_back(number);
    }
  ASSERT_EQ(folderFault(dir_.path()), "");

  // Every addition kept, under the number it was told, no number told twice.
  const Bytes counts = bytes("COUNTER5");
  for (const Roster& roster : kRosters) {
    std::set<int> distinct(told[roster.program].begin(), told[roster.program].end());
    const int added = kAddingStations * rounds;
    EXPECT_EQ(static_cast<int>(distinct.size()), added) << roster.program;
    EXPECT_EQ(countIn(counts, roster.countField), roster.count + added) << roster.program;
    EXPECT_EQ(bytes(roster.file).size(),
              static_cast<size_t>(roster.count + added) * roster.recordLength);
  }

  // Every day's total the sum of its list, which ends at its last job.
  df::NumberFile totalsFile;
  totalsFile.openText("DATA3", file("DATA3"));
  df::DayTotals totals;
  ASSERT_EQ(totals.load(totalsFile), df::TotalsLoadResult::Loaded);
  df::RecordFile calendar;
  calendar.open((dir_ / "DATA4").string(), df::kSlotRecordLength, df::slotLayout());
  int daysChecked = 0;
  for (int day : std::set<int>(sharedDays.begin(), sharedDays.end())) {
    const int index = day - 1;
    int lastJob = (day - 1) * 100;
    for (int slot = lastJob + 1; slot <= day * 100; ++slot)
      if (df::readSlot(calendar, static_cast<float>(slot)).job != 1) lastJob = slot;
    EXPECT_EQ(totals.endPointer(index), static_cast<float>(lastJob)) << "day " << day;
    EXPECT_EQ(totals.dayTotal(index), df::dayListSum(calendar, index, totals.endPointer(index)))
        << "day " << day;
    ++daysChecked;
  }
  reportFigures(testName, std::to_string(plan.size()) + " stations at once ran " +
                              std::to_string(runs) + " sessions: " +
                              std::to_string(sharedDays.size() * static_cast<size_t>(rounds)) +
                              " of PLANNER on " + std::to_string(daysChecked) + " shared days, " +
                              std::to_string(2 * kAddingStations * rounds) + " additions");
}

}  // namespace
