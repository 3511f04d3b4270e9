// A member reports jobs done: SIGNON records them in HISTORY.CSV and moves the
// schedule on, a once-only job comes off the calendar, and LEDGER shows who
// has done what and each member's share.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cctype>

#include "programs/signon/job_done.h"
#include "support/held_lock.h"
#include "support/job_report_fixture.h"
#include "support/planner_fixture.h"
#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

const std::string kHeader = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";

// The text with every date and time as the history and LEDGER give them
// ("2026-12-23T20:16:39", or a blank for the T) written "WHEN" and padded
// to the same width.
std::string withoutTimes(std::string text) {
  const std::string shape = "dddd-dd-dd?dd:dd:dd";
  auto fits = [&](size_t at) {
    for (size_t i = 0; i < shape.size(); ++i) {
      const char c = text[at + i];
      const bool ok = shape[i] == 'd'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                      : shape[i] == '?' ? c == 'T' || c == ' '
                                        : c == shape[i];
      if (!ok) return false;
    }
    return true;
  };
  for (size_t at = 0; at + shape.size() <= text.size(); ++at)
    if (fits(at)) text.replace(at, shape.size(), "WHEN               ");
  return text;
}

class HistorySession : public ProgramSession {
 protected:
  // Tuesday as PLANNER leaves it: jobs 2, 3 (once only) and 4 in slots 101 to
  // 103, all for BEA, whose record has 2 at 101 as current job and the others
  // in her schedule list; opaque bytes that are not blanks.
  void SetUp() override {
    makeSample();
    arrangeTuesday(dir_.path());
    setMember(2, beaWithTuesdaysJobs());
  }
  std::string historyWithoutTimes() { return withoutTimes(readText(dir_ / "HISTORY.CSV")); }
};

TEST_F(HistorySession, AMemberReportsThreeJobsInARowAndLedgerShowsThem) {
  const Bytes calendarBefore = readBytes(dir_ / "DATA4");
  SessionResult r = run("SIGNON", "2\ny\n\nY\n\ny\n\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, kRecorded), 3u) << r.screen;
  EXPECT_NE(r.screen.find(":\n   JOB    3  SWEEP THE KITCHEN               AT SLOT  102  TUESDAY\n"
                          "   VALUE 5.\n"
                          "IT WAS TO BE DONE ONLY ONCE: SLOT 102 IS NOW BLANK AND THE DAY TOTAL "
                          "FOR\nTUESDAY IS NOW 13.\n\n"
                          "YOUR CURRENT JOB NOW:\n"
                          "   JOB    4  TAKE OUT THE RUBBISH            AT SLOT  103  TUESDAY\n"
                          "\nPRESS RETURN."),
            std::string::npos)
      << r.screen;
  EXPECT_NE(
      r.screen.find("YOUR CURRENT JOB NOW:\n"
                    "   NONE: NOTHING MORE IS SCHEDULED FOR YOU. SELECT A NEW CURRENT JOB,\n"),
      std::string::npos);
  EXPECT_EQ(occurrences(r.screen, "HAVE YOU DONE YOUR CURRENT JOB (Y/N)? "), 3u);
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));

  EXPECT_EQ(historyWithoutTimes(),
            kHeader +
                "WHEN               ,2,BEA,2,WASH THE DISHES,101,10\r\n"
                "WHEN               ,2,BEA,3,SWEEP THE KITCHEN,102,5,DONE ONCE,2,BEA,\r\n"
                "WHEN               ,2,BEA,4,TAKE OUT THE RUBBISH,103,3\r\n");
  // No job left: job 1 at 0, every entry empty, the other bytes as they were.
  Bytes expected = newMember("BEA");
  expected[0] = 0x12;
  expected[82] = 0x34;
  EXPECT_EQ(member(2), expected);
  EXPECT_EQ(member(1), newMember("ALEX"));
  // Only the once-only slot came off the calendar, and only Tuesday's total moved.
  Bytes calendar = calendarBefore;
  std::copy(kBlankSlot.begin(), kBlankSlot.end(), calendar.begin() + 1010);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar);
  EXPECT_EQ(readText(dir_ / "DATA3"),
            " 7  1  0  103  13  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");

  SessionResult who = run("LEDGER", "11\n9\n2.5\n0\n\n11\n1\n\n12\n\n0\n");
  ASSERT_EQ(who.status, 0) << who.errors;
  EXPECT_EQ(occurrences(who.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 5 \n"), 2u);
  EXPECT_NE(
      withoutTimes(who.screen)
          .find("WHO HAS DONE WHAT: EVERYBODY, NEWEST FIRST\n\n"
                "DONE AT             MEMBER NAME          JOB  DESCRIPTION          SLOT  VALUE\n"
                "WHEN                     2 BEA             4  TAKE OUT THE RUBBISH  103      3\n"
                "WHEN                     2 BEA             3  SWEEP THE KITCHEN     102      5\n"
                "WHEN                     2 BEA             2  WASH THE DISHES       101     10\n"
                "\n3 JOBS DONE, VALUE 18 IN ALL.\n\nPRESS RETURN."),
      std::string::npos)
      << who.screen;
  EXPECT_NE(who.screen.find("WHO HAS DONE WHAT: MEMBER 1, ALEX, NEWEST FIRST\n\n"
                            "DONE AT             MEMBER NAME          JOB  DESCRIPTION          "
                            "SLOT  VALUE\n\n"
                            "NO JOB HAS BEEN REPORTED DONE YET.\n"),
            std::string::npos);
  EXPECT_NE(who.screen.find(
                "THE MEMBERS' SHARE\n\n"
                "                      ON THE CALENDAR     DONE, LAST 7 DAYS   DONE IN ALL\n"
                "  MEMBER NAME         JOBS   VALUE        JOBS   VALUE        JOBS   VALUE\n"
                "       1 ALEX            0       0 LOW       0       0 LOW       0       0 LOW\n"
                "       2 BEA             2      13 HIGH      3      18 HIGH      3      18 HIGH\n"
                "       3 CHRIS           0       0 LOW       0       0 LOW       0       0 LOW\n"),
            std::string::npos)
      << who.screen;
  EXPECT_NE(who.screen.find("  AVERAGE              0.4     2.6         0.6     3.6         0.6"
                            "     3.6\n"),
            std::string::npos);
  EXPECT_TRUE(who.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
}

// The disk is full when the line is appended: the file is cut back, nothing
// else changes, and the member is told. A limit on the size of the files the
// program writes stands in for the full disk, and no signal ends the program
// for it. The job is the once-only one, so that its slot and its day's total
// would show a report that went on regardless.
TEST_F(HistorySession, AJobThatCannotBeRecordedLeavesEverythingAsItWas) {
  Bytes atTheOnceOnlyJob = beaWithTuesdaysJobs();
  const Bytes tail{0x03, 0x00, 0x66, 0x00, 0x04, 0x00, 0x67, 0x00, 0x01, 0x00, 0xFF, 0x7F};
  std::copy(tail.begin(), tail.end(), atTheOnceOnlyJob.begin() + 83);
  setMember(2, atTheOnceOnlyJob);
  std::string history = kHeader;
  while (history.size() < 40 * 512 - 20)
    history += "2026-12-20T10:00:00,1,ALEX,5,WATER THE PLANTS,801,2\r\n";
  history.resize(40 * 512 - 20);
  history += "\r\n";
  writeText(dir_ / "HISTORY.CSV", history);
  writeText(dir_ / "LIMITED", "#!/bin/sh\nulimit -f 40\nexec ./SIGNON\n");
  std::filesystem::permissions(dir_ / "LIMITED", std::filesystem::perms::owner_all);
  const Bytes calendar = readBytes(dir_ / "DATA4");
  const Bytes members = readBytes(dir_ / "RECORDS1");

  SessionResult r = run("LIMITED", "2\ny\n\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("THE JOB HAS NOT BEEN RECORDED: THE HISTORY OF JOBS DONE COULD NOT\n"
                          "TAKE IT (DISK FULL (ERROR 61) IN HISTORY.CSV).\n"
                          "NOTHING HAS CHANGED. TRY AGAIN LATER, OR TELL THE MANAGER.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(occurrences(r.screen, kRecorded), 0u);
  EXPECT_EQ(occurrences(r.screen, "   JOB    3  SWEEP THE KITCHEN"), 2u);  // still the current job
  EXPECT_EQ(readText(dir_ / "HISTORY.CSV"), history);
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
}

// A history that cannot be opened (a link to nowhere) is told at once, with
// nothing recorded and the member's record let go while the screen waits.
TEST_F(HistorySession, AHistoryThatLeadsNowhereIsToldAtOnceAndHoldsNothing) {
  std::filesystem::create_symlink("/nowhere/x", dir_ / "HISTORY.CSV");
  const Bytes members = readBytes(dir_ / "RECORDS1");
  planner_fixture::LiveSession signon(dir_ / "SIGNON", dir_.path());
  signon.send("2\ny\n");
  ASSERT_TRUE(signon.waitForScreenEnding("PRESS RETURN.", 20));
  HeldLock record(dir_ / "RECORDS1", F_WRLCK, 131, 131);
  EXPECT_TRUE(record.held());
  record.release();
  signon.send("\nn\nn\n0\n");
  SessionResult r = signon.finish(20);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("TAKE IT (FILE NOT FOUND (ERROR 53) IN HISTORY.CSV).\n"
                          "NOTHING HAS CHANGED."),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "HISTORY.CSV"));
}

TEST_F(HistorySession, ADamagedHistoryIsShownAsFarAsItGoesAndStillTakesReports) {
  const std::string damaged = kHeader +
                              "2026-12-20T10:00:00,1,ALEX,5,WATER THE PLANTS,801,2\r\n"
                              "this is no line of the history\r\n"
                              "2026-12-20T11:00:00,1,ALEX,5,WATER THE PLANTS,801\r\n"
                              "2026-12-20T12:00:00,1,AL";  // cut short by a crash
  writeText(dir_ / "HISTORY.CSV", damaged);
  SessionResult r = run("SIGNON", "2\ny\n\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, kRecorded), 1u);
  const std::string history = readText(dir_ / "HISTORY.CSV");
  ASSERT_TRUE(history.starts_with(damaged + "\n")) << history;
  EXPECT_EQ(withoutTimes(history.substr(damaged.size() + 1)),
            "WHEN               ,2,BEA,2,WASH THE DISHES,101,10\r\n");

  SessionResult who = run("LEDGER", "11\n0\n\n0\n");
  ASSERT_EQ(who.status, 0) << who.errors;
  EXPECT_NE(
      withoutTimes(who.screen)
          .find("VALUE\n"
                "WHEN                     2 BEA             2  WASH THE DISHES       101     10\n"
                "WHEN                     1 ALEX            5  WATER THE PLANTS      801      2\n"
                "\n2 JOBS DONE, VALUE 12 IN ALL.\n"
                "3 LINES OF HISTORY.CSV COULD NOT BE READ AND ARE LEFT OUT.\n"),
      std::string::npos)
      << who.screen;
}

TEST_F(HistorySession, ARecordChangedSinceItWasShownIsNotReportedOn) {
  planner_fixture::LiveSession signon(dir_ / "SIGNON", dir_.path());
  signon.send("2\n");
  ASSERT_TRUE(signon.waitForScreenEnding("HAVE YOU DONE YOUR CURRENT JOB (Y/N)? ", 20));
  // Meanwhile the manager makes job 4 at 103 BEA's current job.
  Bytes changed = beaWithTuesdaysJobs();
  changed[83] = 0x04;
  changed[85] = 0x67;
  setMember(2, changed);
  signon.send("y\n");
  ASSERT_TRUE(signon.waitForScreenEnding("PRESS RETURN.", 20));
  signon.send("\nn\nn\n0\n");
  SessionResult r = signon.finish(20);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("YOUR RECORD HAS CHANGED SINCE IT WAS SHOWN (THE MANAGER OR ANOTHER\n"
                          "STATION CHANGED IT): NOTHING HAS BEEN RECORDED. HERE IT IS AGAIN.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("YOUR CURRENT JOB:\n   JOB    4  TAKE OUT THE RUBBISH"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "HISTORY.CSV"));
  EXPECT_EQ(member(2), changed);
}

df::MemberRecord withEntries(float currentJob, float currentPosition,
                             std::initializer_list<float> positions) {
  df::MemberRecord record;
  record.currentJob = currentJob;
  record.currentPosition = currentPosition;
  size_t e = 0;
  for (float position : positions) record.schedule[e++] = {position / 10, position};
  for (; e < record.schedule.size(); ++e) record.schedule[e] = {1, 32767};
  return record;
}

TEST(JobDone, TheScheduleMovesOnByOneEntry) {
  struct Case {
    df::MemberRecord before, after;
  };
  const Case cases[] = {
      {withEntries(2, 20, {30, 40}), withEntries(3, 30, {40})},
      {withEntries(2, 20, {30}), withEntries(3, 30, {})},
      {withEntries(2, 20, {}), withEntries(1, 0, {})},
      {withEntries(2, 20, {30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}),
       withEntries(3, 30, {40, 50, 60, 70, 80, 90, 100, 110, 120, 130})},
  };
  const auto expectSame = [](const df::MemberRecord& result, const df::MemberRecord& expected) {
    EXPECT_EQ(result.currentJob, expected.currentJob);
    EXPECT_EQ(result.currentPosition, expected.currentPosition);
    for (size_t e = 0; e < result.schedule.size(); ++e) {
      EXPECT_EQ(result.schedule[e].job, expected.schedule[e].job) << e;
      EXPECT_EQ(result.schedule[e].position, expected.schedule[e].position) << e;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.currentPosition);
    expectSame(df::withScheduleMovedOn(c.before), c.after);
    // A report taken back moves it back to the very record it was.
    expectSame(df::withScheduleMovedBack(c.after, c.before.currentJob, c.before.currentPosition),
               c.before);
  }
}

// A history far past 64 KiB (3,000 reports, some 170 KB) on both screens
// that read it, and a report appended after it.
TEST_F(HistorySession, AHistoryOfThousandsOfLinesIsReadOnEveryScreen) {
  std::string history = kHeader;
  for (int i = 0; i < 3000; ++i)
    history += "2025-0" + std::to_string(1 + i / 500) + "-1" + std::to_string(i % 10) +
               "T10:00:00," + std::to_string(1 + i % 5) + ",SOMEBODY,2,WASH THE DISHES,101,10\r\n";
  writeText(dir_ / "HISTORY.CSV", history);
  ASSERT_EQ(run("SIGNON", "2\ny\n\nn\nn\n0\n").status, 0);
  SessionResult r = run("LEDGER", "11\n0\n0\n12\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen.find("ERROR"), std::string::npos) << r.screen;
  // The newest first: today's report heads the list, and 0 left it.
  EXPECT_NE(withoutTimes(r.screen).find(
                "VALUE\nWHEN                     2 BEA             2  WASH "
                "THE DISHES       101     10\nWHEN                     5 SOMEBODY"),
            std::string::npos)
      << r.screen.substr(0, 3000);
  EXPECT_EQ(r.screen.find("JOBS DONE, VALUE"), std::string::npos);
  EXPECT_NE(
      r.screen.find("       2 BEA             3      18 HIGH      1      10 HIGH    601    6010"),
      std::string::npos)
      << r.screen;
}

}  // namespace
