// The whole system from the main menu: the real START, the other programs and, when
// it has been built, PLANNER, all copied into one folder, driven by one script.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class SystemSession : public ::testing::Test {
 protected:
  void install(std::initializer_list<const char*> programs) {
    for (const char* name : programs) fs::copy_file(binDir() / name, dir_ / name);
  }
  SessionResult run(const std::string& input) {
    return runSession(dir_ / "START", dir_.path(), input, 60);
  }
  TempDir dir_;
};

TEST_F(SystemSession, MenuThroughSetupDutiesCrewAndLedgerBackToTheSystem) {
  install({"START", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"});
  SessionResult r =
      run("6\n12\n12\nANN\n\nMOP\n4\n\n\n"  // SETUP: member 1, job 2
          "4\n2\nDUST\n1\n\n3\n"            // DUTIES: job 3
          "3\n2\nBOB\n\n3\n"                // CREW: member 2
          "1\n2\ny\n1\nn\n0\n"              // SIGNON: BOB takes no job
          "2\n1\n\n0\n"                     // LEDGER: Monday
          "7\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "WHAT TASK DO YOU WISH TO DO?"), 6u);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x02, 0x00, 0x03, 0x00}));
  EXPECT_EQ(recordOf(readBytes(dir_ / "JOBS2"), 139, 3), jobBytes("DUST", {0, 0, 0, 0x81}));
  EXPECT_EQ(recordOf(readBytes(dir_ / "RECORDS1"), 131, 2), newMember("BOB"));
  EXPECT_NE(r.screen.find("    1     1  NO JOB                            0  NOBODY\n"),
            std::string::npos);
  EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? ")) << r.screen;
}

// A corrected name shows in the rosters and the public record; a corrected
// value only in the jobs placed after it, while the slots placed before keep
// theirs and the day totals stay their sums.
TEST_F(SystemSession, CorrectionsShowInTheRostersAndANewValueInTheNextPlacementOnly) {
  if (!fs::exists(binDir() / "PLANNER")) GTEST_SKIP() << "PLANNER has not been built";
  install({"START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"});
  SessionResult r =
      run("6\n4711\n4711\nALEX\n\nWASH\n10\n\n\n"      // SETUP: member 1, job 2 worth 10
          "5\n4711\n1\n2\n2\n0\n0\n"                   // PLANNER task 1: job 2 on Tuesday
          "3\n4\n1\nALEXANDRA\n\n1\n\n3\n"             // CREW: member 1 renamed
          "4\n4\n2\nWASH UP\ny\n4711\n12\n\n1\n\n3\n"  // DUTIES: job 2 renamed, worth 12
          "5\n4711\n1\n3\n2\n0\n0\n"                   // PLANNER task 1: job 2 on Wednesday
          "2\n2\n\n3\n\n0\n"                           // LEDGER: Tuesday, Wednesday
          "7\n");
  ASSERT_EQ(r.status, 0) << r.errors << r.screen;
  EXPECT_NE(r.screen.find("     1  ALEXANDRA  "), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    2       12  WASH UP\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("  101     2  WASH UP                          10  NOBODY\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  201     2  WASH UP                          12  NOBODY\n"),
            std::string::npos);

  Bytes calendar = repeated(kBlankSlot, 900);
  const Bytes ten{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
  const Bytes twelve{0x00, 0x00, 0x40, 0x84, 0x02, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
  std::copy(ten.begin(), ten.end(), calendar.begin() + 1000);
  std::copy(twelve.begin(), twelve.end(), calendar.begin() + 2000);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar);
  EXPECT_EQ(readText(dir_ / "DATA3"),
            " 0  1  0  101  10  201  12  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), newMember("ALEXANDRA"));
  EXPECT_EQ(recordOf(readBytes(dir_ / "JOBS2"), 139, 2), jobBytes("WASH UP", {0, 0, 0x40, 0x84}));
}

// The first session of a new data set, as the README walks through it, up to
// the report of a job done.
const std::string kFirstSession =
    "6\n4711\n4711\nALEX\nBEA\n\n"                     // SETUP: members 1, 2
    "WASH THE DISHES\n10\nSWEEP THE KITCHEN\n5\n\n\n"  //   jobs 2, 3
    "4\n2\nTAKE OUT THE RUBBISH\n3\n\n3\n"             // DUTIES: job 4
    "3\n2\nCHRIS\n\n3\n"                               // CREW: member 3
    "5\n4711\n1\n2\n2\n3\n4\n0\n0\n"                   // PLANNER task 1: Tuesday
    "1\n3\ny\n2\n101\nn\nn\n0\n"                       // SIGNON: CHRIS takes 2 at 101
    "5\n4711\n2\nN\n2\n"                               // PLANNER task 2, today Tuesday
    "3\n102\n3\nN\n"                                   //   CHRIS replaces slot 102
    "0\n104\n2\ny\n"                                   //   nobody, once, appended
    "-1\n"                                             //   end of the task
    "2\n2\n\n0\n"                                      // LEDGER: Tuesday
    "1\n3\nn\nn\n0\n";                                 // SIGNON: CHRIS's list

// The first session of a new data set, as the README walks through it: make
// the data set, add a job and a member, arrange Tuesday, let a member sign on,
// assign and add single jobs, read the public record, and leave.
TEST_F(SystemSession, FirstSessionThroughPlannerLeavesWhatTheOtherProgramsShow) {
  if (!fs::exists(binDir() / "PLANNER")) GTEST_SKIP() << "PLANNER has not been built";
  install({"START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"});
  SessionResult r = run(kFirstSession + "7\n");
  ASSERT_EQ(r.status, 0) << r.errors << r.screen;

  Bytes calendar = repeated(kBlankSlot, 900);
  const Bytes tuesday{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0xFF, 0x7F, 0xFF, 0x7F,   // 101
                      0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0x03, 0x00, 0xFF, 0x7F,   // 102
                      0x00, 0x00, 0x40, 0x82, 0x04, 0x00, 0xFF, 0x7F, 0xFF, 0x7F,   // 103
                      0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0xFF, 0x7F, 0xFE, 0x7F};  // 104
  std::copy(tuesday.begin(), tuesday.end(), calendar.begin() + 1000);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar);
  EXPECT_EQ(readText(dir_ / "DATA3"),
            " 0  1  0  104  28  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  Bytes chris = newMember("CHRIS");
  const Bytes jobs{0x02, 0x00, 0x65, 0x00, 0x03, 0x00, 0x66, 0x00};  // 2 at 101; 3 at 102
  std::copy(jobs.begin(), jobs.end(), chris.begin() + 83);
  EXPECT_EQ(recordOf(readBytes(dir_ / "RECORDS1"), 131, 3), chris);
  EXPECT_EQ(readBytes(dir_ / "COUNTER5"), (Bytes{0x03, 0x00, 0x04, 0x00}));

  EXPECT_NE(
      r.screen.find("  101     2  WASH THE DISHES                  10  NOBODY\n"
                    "  102     3  SWEEP THE KITCHEN                 5       3 CHRIS\n"
                    "  103     4  TAKE OUT THE RUBBISH              3  NOBODY\n"
                    "  104     2  WASH THE DISHES                  10  NOBODY               ONCE\n"
                    "\n"
                    "DAY TOTAL: 28\n"
                    "A JOB ADDED TO THIS DAY GOES TO SLOT 105.\n"),
      std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("YOUR CURRENT JOB:\n"
                          "   JOB    2  WASH THE DISHES                 AT SLOT  101  TUESDAY\n"
                          "\n"
                          "YOUR SCHEDULE LIST:\n"
                          "   JOB    3  SWEEP THE KITCHEN               AT SLOT  102  TUESDAY\n"
                          "\n"),
            std::string::npos);
  EXPECT_EQ(r.screen.find("GO SEE THE MANAGER"), std::string::npos);
  EXPECT_EQ(r.screen.find("CHOOSE OPTION 6"), std::string::npos);
  EXPECT_EQ(r.screen.find("ERROR: ERASE DATA3"), std::string::npos);
  EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? ")) << r.screen;
}

// The walk-through goes on: CHRIS reports both jobs done, and the public
// record shows who has done what and the members' share.
TEST_F(SystemSession, ReportsOfJobsDoneShowInTheHistoryAndTheShare) {
  if (!fs::exists(binDir() / "PLANNER")) GTEST_SKIP() << "PLANNER has not been built";
  install({"START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"});
  SessionResult r = run(kFirstSession +
                        "1\n3\ny\n\ny\n\nn\n0\n"  // SIGNON: CHRIS has done 2, then 3
                        "2\n11\n0\n\n12\n\n0\n"   // LEDGER: who has done what, the share
                        "7\n");
  ASSERT_EQ(r.status, 0) << r.errors << r.screen;
  EXPECT_EQ(occurrences(r.screen, "RECORDED AS DONE ON "), 2u);
  EXPECT_EQ(recordOf(readBytes(dir_ / "RECORDS1"), 131, 3), newMember("CHRIS"));
  const std::string history = readText(dir_ / "HISTORY.CSV");
  EXPECT_TRUE(history.starts_with("DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n"));
  EXPECT_NE(history.find(",3,CHRIS,2,WASH THE DISHES,101,10\r\n"), std::string::npos);
  EXPECT_NE(history.find(",3,CHRIS,3,SWEEP THE KITCHEN,102,5\r\n"), std::string::npos);
  EXPECT_NE(r.screen.find("2 JOBS DONE, VALUE 15 IN ALL."), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("       3 CHRIS           1       5 HIGH      2      15 HIGH      2"
                          "      15 HIGH\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(r.screen.ends_with("TASK NUMBER? ")) << r.screen;
}

}  // namespace
