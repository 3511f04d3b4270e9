// Members report jobs done at several stations at once, while PLANNER assigns
// jobs: every report is one whole line of the history, and no change to a
// member record is lost.
//
// What holds against PLANNER assigning the same member: SIGNON's report and
// PLANNER's schedule update each hold the member record from its read to
// their last write, so whichever comes second waits for the first and reads
// the record as the first leaves it: both changes stay. The stations below
// assign other members than they report for.
#include <fcntl.h>

#include <thread>

#include "datafiles/day_totals.h"
#include "datafiles/encoding.h"
#include "datafiles/job_history.h"
#include "datafiles/number_file.h"
#include "support/held_lock.h"
#include "support/other_stations.h"
#include "support/programs_fixture.h"
#include "support/stations_fixture.h"
#include "support/stations_scripts.h"

namespace fs = std::filesystem;
using namespace planner_fixture;
using namespace testing_support;
using namespace stations;

namespace {

const std::string kRecorded = "RECORDED AS DONE ON ";
const std::string kChanged = "YOUR RECORD HAS CHANGED SINCE IT WAS SHOWN";
constexpr int kReportingMembers = 5;

float valueOfJob(int job) {
  const Value& bytes = standardJobs()[static_cast<size_t>(job - 1)].value;
  return static_cast<float>(df::decodeMbf(bytes));
}

// Members 1 to 5 have jobs 2 to 9 (job 4, at slot 803, to be done only once);
// members 6 to 8 have job 2 at 801 and nothing scheduled.
class StationsReporting : public StationsFolder {
 protected:
  void SetUp() override {
    StationsFolder::SetUp();
    std::vector<Member> members(kMembers, Member{2, 801, scheduleOf({})});
    for (int m = 0; m < kReportingMembers; ++m)
      members[static_cast<size_t>(m)] = reportingMember(0);
    writeMembers(members);
    Bytes calendar = bytes("DATA4");
    calendar[802 * 10 + 8] = 0xFE;  // slot 803: once only
    writeBytes(dir_ / "DATA4", calendar);
  }
};

TEST_F(StationsReporting, EveryReportIsAWholeLineAndNoMemberChangeIsLost) {
  const std::string name = "StationsReporting";
  std::mt19937 random(seedOf(name));
  using Station = std::vector<Session>;
  std::vector<Station> plan(7);
  for (int m = 1; m <= 4; ++m)
    plan[static_cast<size_t>(m - 1)] = {reportJobsDone(m, 3), reportJobsDone(m, 3)};
  plan[4] = {reportJobsDone(5, 3)};  // two stations report for member 5
  plan[5] = {reportJobsDone(5, 3)};
  AssigningStation friday{5, {6, 7, 8}, 400, {}};
  for (int n = shortOrLong(4, 20); n > 0; --n) plan[6].push_back(assignJobs(random, friday));

  TempDir reference;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    fs::copy(entry.path(), reference / entry.path().filename().string());
  std::vector<SessionResult> planner;
  for (const Session& session : plan[6])
    planner.push_back(runSession(reference / session.program, reference.path(), session.input));

  std::vector<std::vector<SessionResult>> results(plan.size());
  {
    RandomLocker locker(dir_.path(), static_cast<std::uint32_t>(random()), 60.0);
    std::vector<std::thread> running;
    for (size_t s = 0; s < plan.size(); ++s) {
      running.emplace_back([&, s] {
        for (const Session& session : plan[s])
          results[s].push_back(runSession(dir_ / session.program, dir_.path(), session.input, 60));
      });
    }
    for (std::thread& station : running) station.join();
    EXPECT_EQ(locker.finish().faults, "");
  }

  std::map<int, size_t> recorded;  // by member
  size_t changed = 0;
  for (size_t s = 0; s < plan.size(); ++s) {
    for (size_t n = 0; n < plan[s].size(); ++n) {
      const SessionResult& r = results[s][n];
      ASSERT_EQ(r.status, 0) << "station " << s << " run " << n << ": " << r.errors << r.screen;
      EXPECT_TRUE(r.screen.ends_with("STARTED START\n")) << r.screen;
      if (s == 6) continue;
      recorded[s < 4 ? static_cast<int>(s) + 1 : 5] += occurrences(r.screen, kRecorded);
      changed += occurrences(r.screen, kChanged);
    }
  }
  for (size_t n = 0; n < plan[6].size(); ++n) {
    std::string screen = results[6][n].screen;
    for (size_t at; (at = screen.find("please wait\n")) != std::string::npos;) screen.erase(at, 12);
    EXPECT_EQ(screen, planner[n].screen) << "PLANNER run " << n;
  }
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(recorded[m], 6u) << "member " << m;
  EXPECT_EQ(recorded[5] + changed, 6u);
  EXPECT_GE(recorded[5], 3u);

  // The history: whole lines only, each member's jobs in the order done.
  const std::string text = file("HISTORY.CSV");
  ASSERT_TRUE(text.starts_with(df::historyHeader()));
  const df::History history = df::parseHistory(text);
  EXPECT_EQ(history.skippedLines, 0);
  std::map<int, int> done;
  for (const df::JobDone& line : history.jobs) {
    const int member = static_cast<int>(line.member);
    const int job = 2 + done[member]++;
    EXPECT_EQ(line.job, static_cast<float>(job)) << "member " << member;
    EXPECT_EQ(line.slot, static_cast<float>(799 + job));
    EXPECT_EQ(line.value, valueOfJob(job)) << job;
  }
  size_t lines = 0;
  for (int m = 1; m <= kReportingMembers; ++m) {
    EXPECT_EQ(static_cast<size_t>(done[m]), recorded[m]) << "member " << m;
    lines += recorded[m];
    // The record moved on once for each line, and kept every other byte.
    EXPECT_EQ(recordOf(bytes("RECORDS1"), 131, static_cast<size_t>(m)),
              memberRecordBytes(m, reportingMember(done[m])))
        << "member " << m;
  }
  EXPECT_EQ(history.jobs.size(), lines);

  // PLANNER's members, slots and Friday as PLANNER alone leaves them; slot
  // 803 blank and day 9 lower by its value, once.
  const Bytes members = bytes("RECORDS1"), referenceMembers = readBytes(reference / "RECORDS1");
  for (size_t m = kReportingMembers + 1; m <= kMembers; ++m)
    EXPECT_EQ(recordOf(members, 131, m), recordOf(referenceMembers, 131, m)) << "member " << m;
  Bytes calendar = readBytes(reference / "DATA4");
  std::copy(kBlankSlot.begin(), kBlankSlot.end(), calendar.begin() + 802 * 10);
  EXPECT_EQ(bytes("DATA4"), calendar);
  df::NumberFile totalsFile;
  totalsFile.openText("DATA3", readText(reference / "DATA3"));
  df::DayTotals totals;
  ASSERT_EQ(totals.load(totalsFile), df::TotalsLoadResult::Loaded);
  totals.setDayTotal(8, totals.dayTotal(8) - valueOfJob(4));
  EXPECT_EQ(file("DATA3"), df::NumberFile::lineOf(totals.numbers()));
  EXPECT_EQ(folderFault(dir_.path()), "");
  reportFigures(name, std::to_string(history.jobs.size()) + " jobs recorded, " +
                          std::to_string(changed) + " reports found the record changed");
}

// PLANNER assigns member 1 a job while member 1's report is under way (held
// up at the history, which another station reads): PLANNER's read of the
// member record waits for the report, and both changes stay.
TEST_F(StationsReporting, APlannerReadingAMemberDuringTheReportKeepsBothChanges) {
  LiveSession planner(dir_ / "PLANNER", dir_.path());
  planner.send("4711\n2\nN\n5\n");
  ASSERT_TRUE(planner.waitForScreenEnding(kPersonQuestion, 20));

  writeText(dir_ / "HISTORY.CSV", "");
  HeldLock history(dir_ / "HISTORY.CSV", F_RDLCK, 0, 0);
  ASSERT_TRUE(history.held());
  LiveSession signon(dir_ / "SIGNON", dir_.path());
  signon.send("1\ny\n");
  ASSERT_TRUE(signon.waitForScreenHolding("PLEASE WAIT\n", 1, 20));
  planner.send("1\n401\n2\nN\n");
  ASSERT_TRUE(planner.waitForScreenHolding("please wait\n", 1, 20));
  history.release();

  signon.send("\nn\nn\n0\n");
  planner.send("-1\n");
  const SessionResult reported = signon.finish(20), assigned = planner.finish(20);
  ASSERT_EQ(reported.status, 0) << reported.errors;
  ASSERT_EQ(assigned.status, 0) << assigned.errors;
  EXPECT_EQ(occurrences(reported.screen, kRecorded), 1u);

  // Job 2 done, 3 at 802 current; PLANNER's job 2 at 401 at the head of the list.
  std::vector<Pair> scheduled{{2, 401}};
  for (int job = 4; job <= 9; ++job) scheduled.push_back({job, 799 + job});
  EXPECT_EQ(recordOf(bytes("RECORDS1"), 131, 1),
            memberRecordBytes(1, Member{3, 802, scheduleOf(scheduled)}));
  EXPECT_EQ(df::parseHistory(file("HISTORY.CSV")).jobs.size(), 1u);
  EXPECT_EQ(folderFault(dir_.path()), "");
}

// PLANNER assigns member 1 a job and is held up between its read of the
// member record and its rewrite (the description of the job it drops is in a
// record another station writes), while member 1 reports the current job
// done: the report waits for PLANNER's rewrite, and both changes stay.
TEST_F(StationsReporting, AReportWaitsForAPlannerHoldingTheMemberAndBothChangesStay) {
  // Member 1's list is full: PLANNER's new job 2 at 809 drops job 9 at 808.
  std::vector<Pair> full;
  for (int job = 2; job <= 5; ++job) full.push_back({job, 700 + job});
  for (int job = 3; job <= 9; ++job) full.push_back({job, 799 + job});
  std::vector<Member> members(kMembers, Member{2, 801, scheduleOf({})});
  for (int m = 1; m < kReportingMembers; ++m) members[static_cast<size_t>(m)] = reportingMember(0);
  members[0] = Member{2, 801, scheduleOf(full)};
  writeMembers(members);

  LiveSession signon(dir_ / "SIGNON", dir_.path());
  signon.send("1\n");
  ASSERT_TRUE(signon.waitForScreenEnding("HAVE YOU DONE YOUR CURRENT JOB (Y/N)? ", 20));
  LiveSession planner(dir_ / "PLANNER", dir_.path());
  planner.send("4711\n2\nN\n5\n");
  ASSERT_TRUE(planner.waitForScreenEnding(kPersonQuestion, 20));
  {
    HeldLock job9(dir_ / "JOBS2", F_WRLCK, 8 * 139, 139);
    ASSERT_TRUE(job9.held());
    planner.send("1\n809\n2\nN\n");
    ASSERT_TRUE(planner.waitForScreenHolding("please wait\n", 1, 20));
    signon.send("y\n");
    ASSERT_TRUE(signon.waitForScreenHolding("PLEASE WAIT\n", 1, 10)) << "the report went ahead";
  }
  ASSERT_TRUE(signon.waitForScreenEnding("PRESS RETURN.", 30));
  signon.send("\nn\nn\n0\n");
  planner.send("-1\n");
  const SessionResult reported = signon.finish(20), assigned = planner.finish(20);
  ASSERT_EQ(reported.status, 0) << reported.errors;
  ASSERT_EQ(assigned.status, 0) << assigned.errors;
  EXPECT_EQ(occurrences(reported.screen, kRecorded), 1u) << reported.screen;
  EXPECT_EQ(occurrences(assigned.screen, "We dropped "), 1u) << assigned.screen;

  // Job 2 at 801 done; PLANNER's job 2 at 809 at the end of the list.
  std::vector<Pair> after(full.begin() + 1, full.end() - 1);
  after.push_back({2, 809});
  EXPECT_EQ(recordOf(bytes("RECORDS1"), 131, 1),
            memberRecordBytes(1, Member{full[0].job, full[0].position, scheduleOf(after)}));
  const df::History history = df::parseHistory(file("HISTORY.CSV"));
  ASSERT_EQ(history.jobs.size(), 1u);
  EXPECT_EQ(history.jobs[0].slot, 801);
  EXPECT_EQ(folderFault(dir_.path()), "");
}

}  // namespace
