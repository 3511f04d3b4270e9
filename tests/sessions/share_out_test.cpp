// DUTIES' share-out of the jobs that nobody has: the security number, the
// proposal, the members left out, a refusal, a placement to the byte, the dry
// run, and the result as LEDGER's members' share shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "datafiles/calendar_dates.h"
#include "runtime/clock/wall_clock.h"
#include "support/held_lock.h"
#include "support/planner_fixture.h"
#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// The sample's jobs 2 to 7: values 10, 5, 3, 2, 15 and 20.
class ShareOutSession : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }

  Bytes valueOf(int job) {
    const Bytes record = recordOf(readBytes(dir_ / "JOBS2"), 139, static_cast<size_t>(job));
    return Bytes(record.begin() + 135, record.end());
  }
  // Tuesday's list, from slot 101, and all week long's, from slot 701: each job
  // for `person` (NONE: nobody).
  void writeTuesday(const std::vector<std::pair<int, int>>& jobs,
                    const std::vector<std::pair<int, int>>& allWeek = {}) {
    Bytes calendar = readBytes(dir_ / "DATA4");
    std::array<std::array<long, 2>, 9> days{};
    for (long d = 0; d < 9; ++d) days[static_cast<size_t>(d)] = {d == 0 ? 1 : 100 * d, 0};
    for (const auto& [day, list] : {std::pair{1, jobs}, {7, allWeek}}) {
      long total = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        Bytes slot = valueOf(list[i].first);
        appendInt16(slot, list[i].first);
        appendInt16(slot, list[i].second);
        appendInt16(slot, kNone);
        std::copy(slot.begin(), slot.end(),
                  calendar.begin() + static_cast<long>((100 * day + i) * 10));
        total += static_cast<long>(decodedValue(list[i].first));
      }
      if (!list.empty())
        days[static_cast<size_t>(day)] = {100 * day + static_cast<long>(list.size()), total};
    }
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3", planner_fixture::totalsLine(0, days));
  }
  static long decodedValue(int job) {
    const long values[] = {0, 0, 10, 5, 3, 2, 15, 20};
    return values[job];
  }
  // A member record with current job 2 at slot 0 (signed on), and the list given.
  static Bytes signedOn(Bytes record, const std::vector<std::pair<int, int>>& list = {}) {
    Bytes tail;
    appendInt16(tail, 2);
    appendInt16(tail, 0);
    for (size_t e = 0; e < 11; ++e) {
      appendInt16(tail, e < list.size() ? list[e].first : 1);
      appendInt16(tail, e < list.size() ? list[e].second : kNone);
    }
    std::copy(tail.begin(), tail.end(), record.begin() + 83);
    return record;
  }
  void signOn(int person, const std::vector<std::pair<int, int>>& list = {}) {
    const auto n = static_cast<size_t>(person);
    setMember(n, signedOn(member(n), list));
  }

  // ALEX, DANA and EMIL signed on; BEA must sign on first; CHRIS's list is
  // full. Tuesday: 20 and 15 for nobody, 5 for DANA, then 3 and 10 for nobody.
  void writeWeek() {
    signOn(1);
    std::vector<std::pair<int, int>> full;
    for (int e = 0; e < 11; ++e) full.push_back({3, 801 + e});
    signOn(3, full);
    signOn(4);
    signOn(5);
    writeTuesday({{7, kNone}, {6, kNone}, {3, 4}, {4, kNone}, {2, kNone}});
  }

  struct Files {
    Bytes calendar, members, totals;
    bool operator==(const Files&) const = default;
  };
  Files files() {
    return {readBytes(dir_ / "DATA4"), readBytes(dir_ / "RECORDS1"), readBytes(dir_ / "DATA3")};
  }
};

const std::string kProposal =
    "SHARE OUT THE JOBS THAT NOBODY HAS\n\n"
    " SLOT  DAY                    JOB    VALUE  MEMBER\n"
    "  101  TUESDAY                  7       20      1 ALEX\n"
    "  102  TUESDAY                  6       15      5 EMIL\n"
    "  104  TUESDAY                  4        3      4 DANA\n"
    "  105  TUESDAY                  2       10      4 DANA\n";
const std::string kLeftOut =
    "       2  BEA                          MUST SIGN ON FIRST: GIVEN NO JOB\n"
    "       3  CHRIS                        SCHEDULE LIST FULL: GIVEN NO JOB\n";
const std::string kLoads =
    "  MEMBER  NAME                           BEFORE     AFTER  DAYS   PER DAY\n"
    "       1  ALEX                                0        20     7       2.9\n"
    "       2  BEA                                 0         0     7         0\n"
    "       3  CHRIS                               0         0     7         0\n"
    "       4  DANA                                5        18     7       2.6\n"
    "       5  EMIL                                0        15     7       2.1\n"
    "          THE GROUP'S AVERAGE                 1      10.6             1.5\n";

TEST_F(ShareOutSession, AWrongNumberChangesNothing) {
  writeWeek();
  const Files before = files();
  SessionResult r = run("DUTIES", "5\n1234\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("WHAT IS YOUR SECURITY NUMBER? GO SEE THE MANAGER\n"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("SLOT  DAY"), std::string::npos);
  EXPECT_TRUE(files() == before);
}

TEST_F(ShareOutSession, TheDryRunAndARefusalShowTheProposalAndChangeNothing) {
  writeWeek();
  const Files before = files();
  SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
  ASSERT_EQ(dry.status, 0) << dry.errors;
  EXPECT_EQ(dry.screen,
            "\n" + kProposal + "\n" + kLeftOut + "\n" + kLoads +
                "\nLOAD: THE VALUE OF THE MEMBER'S JOBS THIS WEEK AND OF THOSE DONE\n"
                "IN THE LAST FOUR WEEKS. DAYS: THE DAYS PRESENT IN THOSE FOUR WEEKS AND\n"
                "THIS ONE. PER DAY: THE LOAD AFTER OVER THOSE DAYS, WHICH THE SHARE-OUT "
                "EVENS.\n");

  SessionResult no = run("DUTIES", "5\n4711\n1\n\nN\n\n3\n");
  ASSERT_EQ(no.status, 0) << no.errors;
  for (const std::string& part : {kProposal, kLeftOut, std::string("NOTHING HAS BEEN PLACED.")})
    EXPECT_NE(no.screen.find(part), std::string::npos) << part << no.screen;
  EXPECT_NE(no.screen.find("DO YOU WISH TO PLACE THESE (Y/N)? "), std::string::npos);
  EXPECT_TRUE(files() == before);

  // 0 at the end of the first screen leaves the list, and places nothing.
  SessionResult left = run("DUTIES", "5\n4711\n1\n0\n\n3\n");
  ASSERT_EQ(left.status, 0) << left.errors;
  EXPECT_EQ(left.screen.find("DO YOU WISH TO PLACE"), std::string::npos) << left.screen;
  EXPECT_NE(left.screen.find("NOTHING HAS BEEN PLACED."), std::string::npos) << left.screen;
  EXPECT_TRUE(files() == before);
}

TEST_F(ShareOutSession, APlacementWritesThePersonFieldsAndTheSchedulesAlone) {
  writeWeek();
  const Files before = files();
  SessionResult r = run("DUTIES", "5\n4711\n1\n\nY\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("4 OF 4 JOBS ARE PLACED.\n"), std::string::npos) << r.screen;

  Files expected = before;
  for (auto [slot, person] : {std::pair{101, 1}, {102, 5}, {104, 4}, {105, 4}}) {
    const size_t at = static_cast<size_t>(slot - 1) * 10 + 6;
    expected.calendar[at] = static_cast<std::uint8_t>(person);
    expected.calendar[at + 1] = 0;
  }
  EXPECT_EQ(files().calendar, expected.calendar);
  EXPECT_EQ(files().totals, before.totals);
  // Today is Monday: every job goes into the list, in order of slot; the
  // other bytes of the records stay as they were.
  for (auto [person, list] : {std::pair{1, std::vector<std::pair<int, int>>{{7, 101}}},
                              {4, {{4, 104}, {2, 105}}},
                              {5, {{6, 102}}}}) {
    const auto at = static_cast<long>(person - 1) * 131;
    const Bytes record =
        signedOn(Bytes(before.members.begin() + at, before.members.begin() + at + 131), list);
    std::copy(record.begin(), record.end(), expected.members.begin() + at);
  }
  EXPECT_EQ(files().members, expected.members);
}

// What a member did in the last four weeks counts to the load, nothing older:
// ALEX, who did a 20 yesterday, starts at 20, EMIL, who did one 29 days ago,
// at 0, and the 20 of this week goes to EMIL.
TEST_F(ShareOutSession, TheLastFourWeeksOfTheHistoryCountToTheLoad) {
  writeWeek();
  auto line = [](int daysAgo, const std::string& rest) {
    return rt::isoMomentText(rt::localMomentDaysAgo(daysAgo)) + rest + "\r\n";
  };
  writeText(dir_ / "HISTORY.CSV", "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n" +
                                      line(29, ",5,EMIL,7,DO THE WEEKLY SHOPPING,101,20") +
                                      line(1, ",1,ALEX,7,DO THE WEEKLY SHOPPING,101,20"));
  SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
  ASSERT_EQ(dry.status, 0) << dry.errors;
  for (const char* part : {"  101  TUESDAY                  7       20      5 EMIL\n",
                           "       1  ALEX                               20",
                           "       5  EMIL                                0"})
    EXPECT_NE(dry.screen.find(part), std::string::npos) << part << dry.screen;
}

// A name is shown as printable text, whatever bytes the record holds.
TEST_F(ShareOutSession, AStoredControlByteInANameReachesNoScreen) {
  writeWeek();
  Bytes emil = member(5);
  const Bytes name = padded("EM\x1b[2JIL", 43);
  std::copy(name.begin(), name.end(), emil.begin() + 10);
  setMember(5, emil);
  SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
  ASSERT_EQ(dry.status, 0) << dry.errors;
  EXPECT_NE(dry.screen.find("  102  TUESDAY                  6       15      5 EM?[2JIL\n"),
            std::string::npos)
      << dry.screen;
  EXPECT_EQ(dry.screen.find('\x1b'), std::string::npos);
}

// A member record held by a member reporting a job done at another station is
// waited out: the jobs before it are placed, DANA's wait, then all are.
TEST_F(ShareOutSession, APlacementWaitsOutAMemberRecordHeldElsewhere) {
  writeWeek();
  planner_fixture::LiveSession duties(dir_ / "DUTIES", dir_.path());
  duties.send("5\n4711\n1\n\n");
  ASSERT_TRUE(duties.waitForScreenEnding("DO YOU WISH TO PLACE THESE (Y/N)? ", 10));
  HeldLock dana(dir_ / "RECORDS1", F_WRLCK, 3 * 131, 131);
  ASSERT_TRUE(dana.held());
  duties.send("Y\n");
  ASSERT_TRUE(duties.waitForScreenHolding("PLEASE WAIT", 1, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(int16At(files().calendar, 100 * 10 + 6), 1);      // ALEX's 101 is placed
  EXPECT_EQ(int16At(files().calendar, 103 * 10 + 6), kNone);  // DANA's 104 waits
  dana.release();
  ASSERT_TRUE(duties.waitForScreenHolding("4 OF 4 JOBS ARE PLACED.", 1, 10));
  duties.send("\n3\n");
  SessionResult r = duties.finish(10);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "PLEASE WAIT"), 1u);
  EXPECT_EQ(int16At(files().calendar, 103 * 10 + 6), 4);
  EXPECT_EQ(int16At(files().calendar, 104 * 10 + 6), 4);
}

// Killed while it waits to write slot 104, after DANA's record took the job:
// the slots before are given, 104 stands in DANA's list naming nobody, 105 is
// untouched; the next share-out gives 104 to DANA, writing only the slot.
TEST_F(ShareOutSession, AKillBetweenTheMemberAndTheSlotIsCompletedByTheNextShareOut) {
  writeWeek();
  planner_fixture::LiveSession duties(dir_ / "DUTIES", dir_.path());
  duties.send("5\n4711\n1\n\n");
  ASSERT_TRUE(duties.waitForScreenEnding("DO YOU WISH TO PLACE THESE (Y/N)? ", 10));
  // A reading station: the share-out reads the slot, and waits to write it.
  HeldLock slot104(dir_ / "DATA4", F_RDLCK, 103 * 10, 10);
  ASSERT_TRUE(slot104.held());
  duties.send("Y\n");
  ASSERT_TRUE(duties.waitForScreenHolding("PLEASE WAIT", 1, 10));
  ::kill(duties.pid(), SIGKILL);
  duties.finish(10);
  slot104.release();
  const Bytes dana = recordOf(files().members, 131, 4);
  EXPECT_EQ(std::vector<int>({int16At(dana, 87), int16At(dana, 89), int16At(dana, 93)}),
            std::vector<int>({4, 104, kNone}));
  EXPECT_EQ(int16At(files().calendar, 103 * 10 + 6), kNone);
  EXPECT_EQ(int16At(files().calendar, 104 * 10 + 6), kNone);

  SessionResult r = run("DUTIES", "5\n4711\n1\n\nY\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("  104  TUESDAY                  4        3      4 DANA"
                          "                       *\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("2 OF 2 JOBS ARE PLACED."), std::string::npos) << r.screen;
  EXPECT_EQ(int16At(files().calendar, 103 * 10 + 6), 4);
  const Bytes after = recordOf(files().members, 131, 4);
  EXPECT_EQ(std::vector<int>({int16At(after, 87), int16At(after, 89), int16At(after, 91),
                              int16At(after, 93), int16At(after, 97)}),
            std::vector<int>({4, 104, 2, 105, kNone}));
}

// A share-out stopped between a member's rewrite and the slot's leaves the
// slot in the member's list and naming nobody: the next share-out gives it to
// that member, writing the slot alone.
TEST_F(ShareOutSession, ASlotLeftHalfGivenGoesToItsMemberAndOnlyTheSlotIsWritten) {
  writeWeek();
  signOn(4, {{4, 104}});
  SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
  ASSERT_EQ(dry.status, 0) << dry.errors;
  EXPECT_NE(dry.screen.find("  104  TUESDAY                  4        3      4 DANA"
                            "                       *\n"),
            std::string::npos)
      << dry.screen;
  EXPECT_NE(dry.screen.find("*: IN THE MEMBER'S SCHEDULE ALREADY; ONLY THE SLOT IS WRITTEN.\n"),
            std::string::npos);

  const Files before = files();
  SessionResult r = run("DUTIES", "5\n4711\n1\n\nY\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(int16At(files().calendar, 103 * 10 + 6), 4);
  EXPECT_EQ(files().members.size(), before.members.size());
  const Bytes dana = recordOf(files().members, 131, 4);
  // 104 stays in the list once, and 105 joins it.
  EXPECT_EQ(std::vector<int>({int16At(dana, 87), int16At(dana, 89), int16At(dana, 91),
                              int16At(dana, 93), int16At(dana, 97)}),
            std::vector<int>({4, 104, 2, 105, kNone}));
}

// Every member can take jobs, and the jobs allow an even share: nobody is
// marked HIGH or LOW in what the calendar gives them.
TEST_F(ShareOutSession, ThePlacedShareOutShowsNoHighOrLowInTheMembersShare) {
  for (int person = 1; person <= 5; ++person) signOn(person);
  writeTuesday({{7, kNone},
                {6, kNone},
                {6, kNone},
                {2, kNone},
                {2, kNone},
                {3, kNone},
                {3, kNone},
                {4, kNone},
                {5, kNone}});
  ASSERT_EQ(run("DUTIES", "5\n4711\n1\n\nY\n\n3\n").status, 0);
  SessionResult share = run("LEDGER", "12\n\n0\n");
  ASSERT_EQ(share.status, 0) << share.errors;
  const size_t from = share.screen.find("THE MEMBERS' SHARE");
  ASSERT_NE(from, std::string::npos) << share.screen;
  const std::string screen = share.screen.substr(from, share.screen.find("AVERAGE", from) - from);
  EXPECT_EQ(occurrences(screen, "HIGH"), 0u) << screen;
  EXPECT_EQ(occurrences(screen, "LOW"), 0u) << screen;
  EXPECT_EQ(occurrences(screen, "      0       0"), 10u) << screen;  // nothing done yet
}

// A member away on a day of this week is given no job of that day, and one of
// all week long only when present on some day of it; the load is compared
// per day present. The week is the one that holds today. (Without a history
// the days compared are the week's alone, as the dry run above shows; one
// older than four weeks makes them 35.)
TEST_F(ShareOutSession, NoJobOnADayAwayAndTheLoadComparedPerDayPresent) {
  writeWeek();
  writeText(dir_ / "HISTORY.CSV", "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n" +
                                      rt::isoMomentText(rt::localMomentDaysAgo(60)) +
                                      ",5,EMIL,7,DO THE WEEKLY SHOPPING,101,20\r\n");
  const df::Week week = df::thisWeek();
  auto day = [&](int number) { return df::dateText(week.dateOfDay(number)); };
  struct Case {
    std::string what, away;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      // ALEX away on Tuesday: DANA and EMIL share Tuesday; ALEX keeps the
      // all-week job, and is compared over 34 days.
      {"away on Tuesday",
       "    1 " + day(2) + " " + day(2) + "\n",
       {"  101  TUESDAY                  7       20      5 EMIL\n",
        "  102  TUESDAY                  6       15      4 DANA\n",
        "  104  TUESDAY                  4        3      5 EMIL\n",
        "  105  TUESDAY                  2       10      4 DANA\n",
        "  701  ALL WEEK LONG            3        5      1 ALEX\n",
        "       1  ALEX                         AWAY TUE: NO JOB OF THOSE DAYS\n",
        "       1  ALEX                                0         5    34       0.1\n"}},
      // Away all week: nothing, not even the all-week job.
      {"away all week",
       "    1 " + day(1) + " " + day(7) + "\n",
       {"  701  ALL WEEK LONG            3        5      5 EMIL\n",
        "       1  ALEX                         AWAY ALL WEEK: GIVEN NO JOB\n",
        "       1  ALEX                                0         0    28         0\n"}},
      // Back from two weeks away, a member owes per day present what the
      // others do (15 over 21 days against their 20 and 23 over 35: no
      // plan of these jobs does better).
      {"back this week from two weeks away",
       "    1 " + df::dateText(week.monday - std::chrono::days{14}) + " " +
           df::dateText(week.monday - std::chrono::days{1}) + "\n",
       {"  102  TUESDAY                  6       15      1 ALEX\n",
        "       1  ALEX                                0        15    21       0.7\n"}},
  };
  for (const Case& c : cases) {
    writeText(dir_ / "AWAY.DAT", c.away);
    writeTuesday({{7, kNone}, {6, kNone}, {3, 4}, {4, kNone}, {2, kNone}}, {{3, kNone}});
    const SessionResult dry = runCommand("./DUTIES --share-out --dry-run");
    ASSERT_EQ(dry.status, 0) << dry.errors;
    for (const std::string& part : c.shown)
      EXPECT_NE(dry.screen.find(part), std::string::npos) << c.what << ": " << part << dry.screen;
  }
}

}  // namespace
