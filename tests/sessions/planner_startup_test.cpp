// Scripted sessions with the real PLANNER: the security number, opening the
// data files and loading the day totals, the task menu and the end of a run.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

const char* const kDataFiles[] = {"DATA3", "DATA4", "JOBS2", "COUNTER5", "RECORDS1"};

// Write locks held by this test process on every data file: a PLANNER that
// opened any of them would meet a file in use and print "please wait".
class AllDataFilesHeld {
 public:
  explicit AllDataFilesHeld(const TempDir& dir) {
    for (const char* name : kDataFiles) {
      int fd = ::open((dir / name).c_str(), O_RDWR | O_CLOEXEC);
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      EXPECT_EQ(::fcntl(fd, F_SETLK, &whole), 0) << name;
      fds_.push_back(fd);
    }
  }
  ~AllDataFilesHeld() {
    for (int fd : fds_) ::close(fd);
  }

 private:
  std::vector<int> fds_;
};

class PlannerStartUp : public PlannerSession {
 protected:
  void expectDataFilesAsWritten() {
    EXPECT_EQ(bytes("DATA4"), calendarBytes(standardCalendar()));
    EXPECT_EQ(bytes("RECORDS1"), membersBytes(standardMembers()));
    EXPECT_EQ(file("DATA3"), standardTotals());
  }
};

TEST_F(PlannerStartUp, AWrongNumberSendsToTheManagerWithNothingOpened) {
  SessionResult r;
  {
    AllDataFilesHeld held(dir_);
    r = run("4712\n", 10);
  }
  EXPECT_EQ(r.screen, kSecurityQuestion + "GO SEE THE MANAGER\n");
  EXPECT_EQ(r.status, 0);
  expectDataFilesAsWritten();
}

TEST_F(PlannerStartUp, TheRightNumberInAnyFormOpensTheTaskMenu) {
  for (const char* reply : {"4711", "04711", "4711.0", " 4711.00 ", "4.711E3"}) {
    SessionResult r = run(std::string(reply) + "\n1\n0\n");
    EXPECT_EQ(r.screen, upToTheTaskMenu() + kDaySelection + kStartedStart) << reply;
    EXPECT_EQ(r.status, 0) << reply;
  }
  expectDataFilesAsWritten();
}

TEST_F(PlannerStartUp, ABrokenSettingEndsBeforeTheQuestion) {
  const std::string kMessage = "NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER\n";
  const struct {
    const char* what;
    const char* text;  // nullptr: no PLANNER.CFG at all
  } cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"no security line", "# nothing here\nname = 4711\n"},
      {"empty hash", "security =\n"},
      {"not a hash", "security = 4711\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_ / "PLANNER.CFG");
    if (c.text) writeText(dir_ / "PLANNER.CFG", c.text);
    SessionResult r;
    {
      AllDataFilesHeld held(dir_);
      r = run("4711\n1\n0\n", 10);
    }
    EXPECT_EQ(r.screen, kMessage) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
  expectDataFilesAsWritten();
}

TEST_F(PlannerStartUp, EndOfInputAtTheQuestionStopsWithTheReport) {
  SessionResult r = run("");
  EXPECT_EQ(r.screen, kSecurityQuestion);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("INPUT PAST END"), std::string::npos) << r.errors;
  expectDataFilesAsWritten();
}

// A DATA3 without its 19 numbers: the message, the pause, and back to the
// operating system with DATA3 as it was.
struct DamagedTotals {
  const char* what;
  const char* text;
  const char* message;
};

void PrintTo(const DamagedTotals& totals, std::ostream* out) {
  *out << totals.what;
}

class PlannerDamagedTotals : public PlannerSession,
                             public ::testing::WithParamInterface<DamagedTotals> {};

TEST_P(PlannerDamagedTotals, ShowsItsMessageAndPausesWithoutChaining) {
  writeTotals(GetParam().text);
  const auto start = std::chrono::steady_clock::now();
  SessionResult r = run("4711\n");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.screen, kSecurityQuestion + "\f\n" + GetParam().message + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(took.count(), 3.0);
  EXPECT_EQ(file("DATA3"), GetParam().text);
}

const char* const kNoTotals = "CHOOSE OPTION 6 AT START WITH TOTALS.";
const char* const kDamaged = "ERROR: ERASE DATA3, CHOOSE OPTION 6 WITH TOTALS AT START.";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlannerDamagedTotals,
    ::testing::Values(DamagedTotals{"Empty", "", kNoTotals},
                      DamagedTotals{"BlanksOnly", "  \r\n \n\r\n", kNoTotals},
                      DamagedTotals{"LeadingValueOnly", " 7 \r\n", kDamaged},
                      DamagedTotals{"EighteenNumbers",
                                    " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0 "
                                    " 700  0  800 \r\n",
                                    kDamaged}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(PlannerStartUp, NumbersThatAreNoTaskDrawTheMenuAgainBelow) {
  SessionResult r = run("4711\n0\n3\n-1\n1.5\n1\n0\n");
  EXPECT_EQ(r.screen, upToTheTaskMenu() + kTaskMenu + kTaskMenu + kTaskMenu + kTaskMenu +
                          kDaySelection + kStartedStart);
  EXPECT_EQ(r.status, 0);
}

// Whatever layout DATA3 had, the end of the run writes one line of the 19
// numbers, the leading value as it was read.
TEST_F(PlannerStartUp, TheEndOfTheRunWritesOneLineAndChainsWithNothingOpen) {
  writeTotals("-2.5\n1,0\n 103 116 200 0\r\n300 0 400 0 500 0 600 0 700 0 800 0 99 98\n");
  SessionResult r = run("4711\n1\n0\n");
  EXPECT_EQ(r.screen, upToTheTaskMenu() + kDaySelection + kStartedStart);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(file("DATA3"),
            "-2.5  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
}

}  // namespace
