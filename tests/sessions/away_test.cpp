// Away periods through the programs: recorded, shown, changed and removed in
// CREW, by its menu and its command line, and carried by copies and put-backs.
#include <gtest/gtest.h>

#include "datafiles/calendar_dates.h"
#include "runtime/clock/wall_clock.h"
#include "support/programs_fixture.h"
#include "support/screen_width.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Runs the real programs on a sample data set and compares exit status, screen text, error text
// and the contents of AWAY.DAT. That file is the state the programs share: CREW writes it, SETUP
// copies it and puts it back, and LEDGER counts days present from it. Its lines hold the member
// number in five columns, then the first and last day, and both days count as away. Some tests
// build it through CREW, others write it directly in that layout and look at what a program makes
// of it. Tests of today's state compute their dates from the current day; the others use fixed
// dates.
class AwaySession : public ProgramSession {
 protected:
  // The tests rely on the sample having members 1 to 5: number 5 is accepted below and 6 is
  // refused.
  void SetUp() override { makeSample(); }
  // An absent file and an empty one both give "", so a test that needs the file to be gone has to
  // ask fs::exists as well.
  std::string away() { return fs::exists(dir_ / "AWAY.DAT") ? readText(dir_ / "AWAY.DAT") : ""; }
};

// The three stages use the same copy folder, altered between them, and each starts from the
// AWAY.DAT the stage before left, so their order matters.
TEST_F(AwaySession, ACopyCarriesTheAwayPeriodsAndAPutBackGivesThemBack) {
  const std::string periods = "    2 2027-01-11 2027-01-17\n";
  writeText(dir_ / "AWAY.DAT", periods);
  // This has to stop the test on failure, because at(0) below throws when no copy was made.
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  const fs::path copy = copiesIn(dir_.path()).at(0);
  EXPECT_EQ(readText(copy / "AWAY.DAT"), periods);

  // The current file gets another member's period first; otherwise a put-back that did nothing
  // would pass too.
  writeText(dir_ / "AWAY.DAT", "    3 2027-02-01 2027-02-01\n");
  SessionResult r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(away(), periods);

  // A copy without away periods puts back a set without them.
  fs::remove(copy / "AWAY.DAT");
  r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(fs::exists(dir_ / "AWAY.DAT"));

  // One that is not as CREW writes it is refused before anything changes.
  writeText(dir_ / "AWAY.DAT", periods);
  // The layout is right but the last day, the 17th to the 11th, comes before the first, so a check
  // of the layout alone would let it through.
  writeText(copy / "AWAY.DAT", "    2 2027-01-17 2027-01-11\n");
  r = runCommand("echo 4711 | ./SETUP --restore " + copy.filename().string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(asOneLine(r.errors).find("AWAY.DAT IN IT IS DAMAGED"), std::string::npos) << r.errors;
  EXPECT_EQ(away(), periods);
}

// The steps run in order in one folder, each on the periods the earlier ones left. Member 2's
// period to 2027-01-17 therefore blocks one starting on the 17th, since both end days count.
// Removal needs the exact first day: 2027-01-12 lies inside the period from the 11th, yet it is
// refused.
TEST_F(AwaySession, TheFormsRecordListAndRemoveAPeriodOrSayWhyNot) {
  const struct {
    const char* command;
    int status;
    const char* screen;
    // Null leaves the error text uncompared, as for the call with one date, where the status 2 and
    // the empty screen are checked.
    const char* errors;
    // Null after a refusal means the contents of the step before; null after a success means the
    // step does not state them.
    const char* file;  // AWAY.DAT afterwards
  } steps[] = {
      {"./CREW --away 2", 0, "", "", ""},
      {"./CREW --away 2 2027-01-11 2027-01-17", 0,
       "MEMBER 2 IS AWAY FROM 2027-01-11 TO 2027-01-17.\n", "", "    2 2027-01-11 2027-01-17\n"},
      {"./CREW --away 5 2027-01-01 2027-01-01", 0,
       "MEMBER 5 IS AWAY FROM 2027-01-01 TO 2027-01-01.\n", "",
       "    2 2027-01-11 2027-01-17\n    5 2027-01-01 2027-01-01\n"},
      {"./CREW --away 2 2027-01-17 2027-01-18", 1, "",
       "NO GOOD - THAT SHARES DAYS WITH ANOTHER OF THE MEMBER'S PERIODS.\n", nullptr},
      {"./CREW --away 2 2027-01-20 2027-01-19", 1, "",
       "NO GOOD - THE LAST DAY COMES BEFORE THE FIRST.\n", nullptr},
      {"./CREW --away 6 2027-01-20 2027-01-21", 1, "",
       "NO GOOD - NO MEMBER HAS THE PERSON NUMBER 6.\n", nullptr},
      {"./CREW --away 1.5", 1, "", "NO GOOD - NO MEMBER HAS THE PERSON NUMBER 1.5.\n", nullptr},
      {"./CREW --away 2 2027-02-30 2027-03-01", 1, "",
       "NO GOOD - 2027-02-30 IS NO DATE; TYPE YYYY-MM-DD.\n", nullptr},
      {"./CREW --away 2 2027-02-01 tomorrow", 1, "",
       "NO GOOD - tomorrow IS NO DATE; TYPE YYYY-MM-DD.\n", nullptr},
      {"./CREW --away 2 2027-02-01", 2, "", nullptr, nullptr},
      {"./CREW --away 2 2027-02-01 2027-02-03", 0,
       "MEMBER 2 IS AWAY FROM 2027-02-01 TO 2027-02-03.\n", "", nullptr},
      {"./CREW --away 2", 0, "2027-01-11 2027-01-17\n2027-02-01 2027-02-03\n", "", nullptr},
      {"./CREW --back 2 2027-01-12", 1, "",
       "NO GOOD - NO PERIOD OF THE MEMBER STARTS ON THAT DAY.\n", nullptr},
      {"./CREW --back 2 2027-01-11", 0, "MEMBER 2'S PERIOD FROM 2027-01-11 IS REMOVED.\n", "",
       "    2 2027-02-01 2027-02-03\n    5 2027-01-01 2027-01-01\n"},
  };
  // The contents expected now, carried from step to step so that a refusal can be compared with
  // what stood before it.
  std::string file;
  for (const auto& step : steps) {
    const SessionResult r = runCommand(step.command);
    EXPECT_EQ(r.status, step.status) << step.command;
    EXPECT_EQ(r.screen, step.screen) << step.command;
    if (step.errors) {
      EXPECT_EQ(r.errors, step.errors) << step.command;
    }
    if (step.file) file = step.file;
    // A success without stated contents takes the file as it is for the new baseline. The period
    // added from 2027-02-01 is thus checked by the listing after it and by the full text after the
    // removal.
    if (step.status == 0 && !step.file) file = away();
    EXPECT_EQ(away(), file) << step.command << ": a refusal changes nothing";
  }
  // Member 2's February period was recorded after member 5's but stands before it: the file is
  // ordered by member, not by time of entry.
  EXPECT_EQ(away(),
            "    2 2027-02-01 2027-02-03\n"
            "    5 2027-01-01 2027-01-01\n");
}

// Two refusals: an unreadable AWAY.DAT must be left as it is, not replaced by a new one, and a
// folder without a data set gets its own message.
TEST_F(AwaySession, AFormNeedsADataSetAndAnAwayFileAsCrewWritesIt) {
  writeText(dir_ / "AWAY.DAT", "garbage");
  SessionResult r = runCommand("./CREW --away 2 2027-01-11 2027-01-17");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("AWAY.DAT"), std::string::npos) << r.errors;
  EXPECT_EQ(readText(dir_ / "AWAY.DAT"), "garbage");

  fs::create_directory(dir_ / "empty");
  // The program is started from its parent folder while the current folder is the empty one, which
  // shows that the data set is looked for in the current folder.
  r = runCommand("cd empty && ../CREW --away 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER; NOTHING HAS BEEN CHANGED.\n");
}

TEST_F(AwaySession, TheMenuShowsRecordsChangesAndRemovesAMembersPeriods) {
  // Choice 5 and member 2 open the periods; there 1 records, 2 changes, 3 removes and 4 goes back,
  // and the last 3 leaves CREW. RETURN alone for the last day makes a period of one day, and for a
  // new first day it keeps the old one. The refused 2027-1-20 is asked again at once, so
  // 2027-02-01 answers the same question.
  const SessionResult r = run("CREW",
                              "5\n2\n"
                              "1\n2027-01-11\n2027-01-17\n"    // a week
                              "1\n2027-1-20\n2027-02-01\n\n"   // one day, after a bad date
                              "1\n2027-01-31\n2027-02-02\n"    // overlaps
                              "2\n2027-01-11\n\n2027-01-13\n"  // a shorter week
                              "3\n2027-02-01\n"
                              "3\n2027-02-05\n"
                              "4\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(away(), "    2 2027-01-11 2027-01-13\n");
  const char* shown[] = {
      "BEA (MEMBER 2) HAS NO AWAY PERIODS.\n",
      "BEA (MEMBER 2) IS AWAY:\n   FROM 2027-01-11 MON TO 2027-01-17 SUN  7 DAYS\n\n",
      "NO GOOD - TYPE A DATE AS YYYY-MM-DD, FOR INSTANCE 2027-01-11.\n",
      "   FROM 2027-01-11 MON TO 2027-01-17 SUN  7 DAYS\n"
      "   FROM 2027-02-01 MON TO 2027-02-01 MON  1 DAY\n",
      "NO GOOD - THAT SHARES DAYS WITH ANOTHER OF THE MEMBER'S PERIODS.\n",
      "NEW FIRST DAY (RETURN ALONE TO KEEP 2027-01-11)? ",
      "   FROM 2027-01-11 MON TO 2027-01-13 WED  3 DAYS\n"
      "   FROM 2027-02-01 MON TO 2027-02-01 MON  1 DAY\n",
      "NO GOOD - NO PERIOD OF THE MEMBER STARTS ON THAT DAY.\n",
  };
  // Each search starts where the previous part was found, so the parts must appear in this order;
  // a text printed earlier cannot stand in for a later one.
  size_t at = 0;
  for (const char* part : shown) {
    const size_t found = r.screen.find(part, at);
    ASSERT_NE(found, std::string::npos) << "in order: " << part << "\n" << r.screen;
    at = found;
  }
  EXPECT_TRUE(r.screen.ends_with(kStartedStart));
  EXPECT_TRUE(linesWiderThanTheScreen(r.screen).empty()) << r.screen;
}

// CREW's list marks the members away today.
TEST_F(AwaySession, TheMembersListMarksWhoIsAwayToday) {
  const df::Date today = df::today();
  // The two sides of the limit: member 3's period begins today and counts, member 4's begins
  // tomorrow and does not.
  writeText(dir_ / "AWAY.DAT", "    3 " + df::dateText(today) + " " +
                                   df::dateText(today + std::chrono::days{3}) + "\n    4 " +
                                   df::dateText(today + std::chrono::days{1}) + " " +
                                   df::dateText(today + std::chrono::days{1}) + "\n");
  const SessionResult r = run("CREW", "1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(
      r.screen.find("     3  CHRIS                                         NONE           AWAY\n"),
      std::string::npos)
      << r.screen;
  // The line end right after the blanks is part of the match, so an AWAY mark in this row would
  // make the search fail.
  EXPECT_NE(r.screen.find("     4  DANA                                          NONE         \n"),
            std::string::npos)
      << "away tomorrow only" << r.screen;
  EXPECT_NE(r.screen.find("AWAY: AWAY TODAY; CHOICE 5 SHOWS A MEMBER'S AWAY PERIODS.\n"),
            std::string::npos);
}

// LEDGER's members' share marks per day present and lists who was away: BEA,
// away four of the last 7 days, did 4 where the others did 10, as much per
// day present: no LOW for her (by the average alone she would be).
TEST_F(AwaySession, TheMembersShareMarksPerDayPresentAndShowsTheDaysAway) {
  const df::Date today = df::today();
  // From three days ago through today is four days, which leaves 3 of the last 7 present.
  writeText(dir_ / "AWAY.DAT", "    2 " + df::dateText(today - std::chrono::days{3}) + " " +
                                   df::dateText(today) + "\n");
  std::string history = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";
  // Yesterday lies within the last 7 days and, as the first report, makes the whole history two
  // days long, both inside BEA's absence.
  const std::string yesterday = rt::isoMomentText(rt::localMomentDaysAgo(1));
  const char* names[] = {"ALEX", "BEA", "CHRIS", "DANA", "EMIL"};
  for (int m = 1; m <= 5; ++m)
    history += yesterday + "," + std::to_string(m) + "," + names[m - 1] + ",2,WASH,101," +
               (m == 2 ? "4" : "10") + "\r\n";
  writeText(dir_ / "HISTORY.CSV", history);
  const SessionResult r = run("LEDGER", "12\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // BEA's 4 over 3 days is about 1.33 a day, the others' 10 over 7 about 1.43, while the plain
  // average is 44 / 5 = 8.8. The line end after the last 4 rules out a mark there.
  EXPECT_NE(
      r.screen.find("       2 BEA             0       0           1       4           1       4\n"),
      std::string::npos)
      << r.screen;
  // Her days this week depend on the day today is; the last 7 days do not.
  // Since the first report, yesterday, she was present on no day.
  const std::string heading = "  DAYS PRESENT         THIS WEEK   LAST 7 DAYS          IN ALL\n";
  const size_t at = r.screen.find(heading);
  ASSERT_NE(at, std::string::npos) << r.screen;
  const size_t from = at + heading.size();
  // Cuts out the one line under the heading, so BEA must be the first member listed there.
  const std::string line = r.screen.substr(from, r.screen.find('\n', from) - from);
  EXPECT_TRUE(line.starts_with("       2 BEA ")) << line;
  EXPECT_TRUE(line.ends_with(" OF 7        3 OF 7          0 OF 2")) << line;
  EXPECT_TRUE(linesWiderThanTheScreen(r.screen).empty()) << r.screen;
}

// Sums of a long history keep their columns: a figure too wide for its
// column takes the exponent form, never the blank before it.
TEST_F(AwaySession, TheMembersShareKeepsItsColumnsAtAnySize) {
  std::string history = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";
  const std::string yesterday = rt::isoMomentText(rt::localMomentDaysAgo(1));
  // Three times 1.234567E+12 is 3.703701E+12, shown as 3.7E+12 to fit its column.
  for (int line = 0; line < 3; ++line) history += yesterday + ",1,ALEX,2,WASH,101,1.234567E+12\r\n";
  writeText(dir_ / "HISTORY.CSV", history);
  const SessionResult r = run("LEDGER", "12\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(
      r.screen.find(
          "       1 ALEX            0       0           3 3.7E+12 HIGH      3 3.7E+12 HIGH\n"),
      std::string::npos)
      << r.screen;
  // The average divides by all five members, including the four without a report: 3 / 5 = 0.6 jobs
  // and 3.703701E+12 / 5, about 7.4E+11.
  EXPECT_NE(
      r.screen.find("  AVERAGE                0       0         0.6 7.4E+11         0.6 7.4E+11\n"),
      std::string::npos)
      << r.screen;
}

}  // namespace
