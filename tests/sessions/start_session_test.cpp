// Scripted sessions piped into the real START.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Each test pipes a script into START through run() and compares the screen, the exit status and
// sometimes the error text with what it expects. The expected screens are built from this menu,
// one copy for each time it is drawn. It ends at the prompt without a line end, and piped input is
// not echoed, so whatever comes next on the screen follows the prompt directly.
const std::string kMenu =
    "\f"
    "\n"
    "                    THE JOB SHARING SYSTEM - MAIN MENU\n"
    "\n"
    "WHAT TASK DO YOU WISH TO DO?\n"
    "\n"
    "   1 - RETURN TO SIGN-ON; REPORT HAVING DONE A JOB.\n"
    "\n"
    "   2 - VIEW THE PUBLIC RECORD TO OVERSEE THE SYSTEM.\n"
    "\n"
    "   3 - SEE ALL THE MEMBERS, OR PUT SOMEBODY NEW ON THE ROSTER.\n"
    "\n"
    "   4 - SEE ALL THE JOBS, OR PUT A NEW JOB ON THE ROSTER.\n"
    "\n"
    "   5 - ARRANGE THE JOBS ON THE WEEKLY CALENDAR\n"
    "\n"
    "   6 - START UP THE ENTIRE SYSTEM: NEW NAMES, JOBS, WEEKLY CALENDAR\n"
    "\n"
    "   7 - RETURN TO THE DISK OPERATING SYSTEM\n"
    "\n"
    "TASK NUMBER? ";

// A copy of START beside small programs that say who they are and what input
// reached them.
class StartSession : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(binDir() / "START", dir_ / "START");
    for (const char* name : {"SIGNON", "LEDGER", "CREW", "DUTIES", "PLANNER", "SETUP"}) {
      // The echo shows which program was started; cat then copies whatever input START left
      // unread, and ends when the input does.
      writeText(dir_ / name, std::string("#!/bin/sh\necho STARTED ") + name + "\ncat\n");
      // The execute bit is what lets the script be started as a program.
      fs::permissions(dir_ / name, fs::perms::owner_all);
    }
  }
  SessionResult run(const std::string& input) {
    return runSession(dir_ / "START", dir_.path(), input);
  }
  TempDir dir_;
};

TEST_F(StartSession, FirstScreenIsTheMenuByteForByte) {
  SessionResult r = run("7\n");
  EXPECT_EQ(r.screen, kMenu);
  EXPECT_EQ(r.status, 0);
}

TEST_F(StartSession, NumbersThatAreNoChoiceDrawTheMenuAgainSilently) {
  SessionResult r = run("0\n8\n-1\n2.5\n7\n");
  std::string expected;
  // One menu at the start and one after each of the four refused numbers; the 7 draws none.
  for (int i = 0; i < 5; ++i) expected += kMenu;
  EXPECT_EQ(r.screen, expected);
  EXPECT_EQ(r.status, 0);
}

TEST_F(StartSession, EachChoiceStartsItsProgram) {
  const char* programs[] = {"SIGNON", "LEDGER", "CREW", "DUTIES", "PLANNER", "SETUP"};
  for (int choice = 1; choice <= 6; ++choice) {
    SessionResult r = run(std::to_string(choice) + "\n");
    EXPECT_EQ(r.screen, kMenu + "STARTED " + programs[choice - 1] + "\n") << choice;
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(StartSession, FiveWrittenAsRealChainsAndHandsOnTheRestOfTheInput) {
  // START may take no more than its own line from the pipe: had it read ahead, the two later lines
  // would never reach cat.
  SessionResult r = run("5.0\nfirst line\nsecond\n");
  EXPECT_EQ(r.screen, kMenu + "STARTED PLANNER\nfirst line\nsecond\n");
}

TEST_F(StartSession, NotANumberAsksAgain) {
  SessionResult r = run("abc\n7\n");
  // Text that is no number repeats only the prompt, while a number out of range brings back the
  // whole menu.
  EXPECT_EQ(r.screen, kMenu + "?REDO FROM START\nTASK NUMBER? ");
  EXPECT_EQ(r.status, 0);
}

TEST_F(StartSession, EndOfInputIsARunTimeErrorNotALoop) {
  SessionResult r = run("0\n");
  // The second menu answers the 0; the input runs out at its prompt.
  EXPECT_EQ(r.screen, kMenu + kMenu);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("INPUT PAST END"), std::string::npos) << r.errors;
}

TEST_F(StartSession, AMissingProgramIsReportedAndStops) {
  fs::remove(dir_ / "SETUP");
  SessionResult r = run("6\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("SETUP"), std::string::npos) << r.errors;
}

}  // namespace
