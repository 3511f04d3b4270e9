#pragma once
// Small data sets for scripted sessions with the real PLANNER, built byte by
// byte with the data files' encodings, and the screen texts the sessions are
// compared against.
//
// Each test gets a fresh directory holding a copy of PLANNER, a PLANNER.CFG for
// the security number 4711, the five data files, and fakes of START and
// LEDGER: shell scripts that say who they are and name every file of the
// directory that is still open in them, which would be one PLANNER left open.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/record_bytes.h"
#include "support/test_support.h"

namespace planner_fixture {

using testing_support::Bytes;
using testing_support::kNone;
using testing_support::kOnce;
using testing_support::Value;

// A few MBF values used throughout.
inline constexpr Value kZero{0x00, 0x00, 0x00, 0x00};
inline constexpr Value kOddZero{0x00, 0x00, 0x80, 0x00};  // zero with the sign bit set
inline constexpr Value kOne{0x00, 0x00, 0x00, 0x81};
inline constexpr Value kThree{0x00, 0x00, 0x40, 0x82};
inline constexpr Value kEight{0x00, 0x00, 0x00, 0x84};
inline constexpr Value kTwelveAndAHalf{0x00, 0x00, 0x48, 0x84};
inline constexpr Value kHundred{0x00, 0x00, 0x48, 0x87};
inline constexpr Value kTwoToThe24{0x00, 0x00, 0x00, 0x99};  // 16777216
inline constexpr Value kOneTenth{0xCD, 0xCC, 0x4C, 0x7D};

struct Slot {
  Value value = kZero;
  int job = 1;
  int person = kNone;
  int frequency = kNone;
};

struct Job {
  std::string description;  // padded with blanks to 135
  Value value;
};

struct Pair {
  int job, position;
};

struct Member {
  int currentJob;
  int currentPosition;
  std::array<Pair, 11> schedule;
};

Bytes slotBytes(const Slot& slot);
Bytes calendarBytes(const std::vector<Slot>& slots);
Bytes jobsBytes(const std::vector<Job>& jobs);
// The job numbers 1 to 9 of the standard roster, with these values:
// 1 0 (the placeholder), 2 3, 3 12.5, 4 0.1, 5 8, 6 zero stored as 00 00 80 00,
// 7 100, 8 16777216, 9 1.
const std::vector<Job>& standardJobs();
// A schedule of 11 pairs at 10, 20, ... 110, with jobs 2 to 9 and then 2, 3, 4.
std::array<Pair, 11> tenToHundredTen();
// A schedule whose first `used` entries are given and the rest job 1 at NONE.
std::array<Pair, 11> scheduleOf(std::vector<Pair> used);

// The 83 bytes that other programs keep at the start of member record `person`:
// a pattern of every byte value, so any change shows.
Bytes opaqueBytes(int person);
Bytes memberRecordBytes(int person, const Member& member);
// Members 1, 2, ... in order.
Bytes membersBytes(const std::vector<Member>& members);

// " 5 ", "-1 ": the print form of a whole number.
std::string printed(long value);
// The DATA3 line of leading value, end pointers and totals, for whole numbers.
std::string totalsLine(long leading, const std::array<std::array<long, 2>, 9>& days);

// The security number the fixture's PLANNER.CFG is made for.
inline constexpr float kSecurityNumber = 4711;
// The PLANNER.CFG text for 4711, made once per test binary (hashing is slow).
const std::string& settingsText();

// Screen texts. Defined here, not in the .cpp, so that constants of the tests
// built from them are made after them.
inline const std::string kSecurityQuestion = "WHAT IS YOUR SECURITY NUMBER? ";
inline const std::string kTaskMenu =
    "\nWHICH TASK DO YOU WISH TO DO:\n"
    "\n   1 - ARRANGE ALL THE JOBS AT ONCE ON ANY PARTICULAR DAY, OR\n"
    "\n\n   2 - ASSIGN SPECIFIC PEOPLE TO OR ADD JOBS\n"
    "\n ? ";
inline const std::string kDaySelection =
    "\f\nSELECT THE NUMBER OF THE DAY YOU WILL SPECIFY THE JOBS FOR:\n"
    "\n   1 - MONDAY      4 - THURSDAY   7 - SUNDAY\n"
    "\n   2 - TUESDAY     5 - FRIDAY     8 - ALL WEEK LONG\n"
    "\n   3 - WEDNESDAY   6 - SATURDAY   9 - ON ANY DAY OF THE WEEK\n"
    "\nWHAT DAY NUMBER DO YOU SELECT (0 TO QUIT)? ";
inline const std::string kDayIntro =
    "\nKEY IN ALL THE JOBS OF THAT DAY IN THE ORDER YOU WANT THEM DONE\n"
    "THERE IS ROOM FOR 100 JOBS TO BE DONE ON ANY DAY\n\n";
inline const std::string kJobQuestion =
    "WHAT IS THE IDENTIFICATION NUMBER OF THE JOB (0 TO QUIT)? ";
inline const std::string kOffer =
    "\f\nYOU'LL HAVE TO GO TO THE PUBLIC RECORD FOR THAT DAY AND GET:\n"
    "\n   P - THE IDENTIFICATION NUMBER OF THE PERSON TO DO THE JOB,\n"
    "\n   W - THE NUMBER WHERE THE JOB IS, AND\n"
    "\n   J - THE IDENTIFICATION NUMBER OF THE JOB.\n"
    "\nDO YOU WANT TO GO TO THE PUBLIC RECORD TO GET THESE (Y/N)? ";
inline const std::string kTodayQuestion =
    "\nWHAT NUMBER DAY IS TODAY?\n"
    "\n   1 - MONDAY       4 - THURSDAY     7 - SUNDAY\n"
    "\n   2 - TUESDAY      5 - FRIDAY       8 - ALL WEEK LONG\n"
    "\n   3 - WEDNESDAY    6 - SATURDAY     9 - ANY DAY OF THE WEEK\n"
    "\n ? ";
inline const std::string kPersonQuestion =
    "WHAT IS THE PERSON'S IDENTIFICATION NUMBER (-1 TO QUIT)? ";
inline const std::string kPositionQuestion = "WHAT IS THE NUMBER WHERE THE JOB IS? ";
inline const std::string kJobNumberQuestion = "WHAT IS THE JOB'S IDENTIFICATION NUMBER? ";
inline const std::string kOnceQuestion = "IS THIS JOB TO BE DONE ONLY ONCE (Y/N)? ";
inline const std::string kStartedStart = "STARTED START\n";
inline const std::string kStartedLedger = "STARTED LEDGER\n";

// The start of every session that gets past the security number: the
// question, the cleared screen and its empty line, and the task menu.
std::string upToTheTaskMenu();

// A program running on pipes, fed and read a piece at a time, for sessions
// where the test acts between two replies.
class LiveSession {
 public:
  LiveSession(const std::filesystem::path& program, const std::filesystem::path& cwd);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  void send(const std::string& text);
  // Reads the screen until it ends with `text`; false if it does not within
  // the time.
  bool waitForScreenEnding(const std::string& text, double timeoutSeconds);
  // Reads the screen until `text` stands on it `times` times; false if it does
  // not within the time.
  bool waitForScreenHolding(const std::string& text, size_t times, double timeoutSeconds);
  pid_t pid() const { return pid_; }
  // Closes the input, reads until the program ends (killing it after the
  // time) and gives the whole session.
  testing_support::SessionResult finish(double timeoutSeconds);

 private:
  void readAvailable(int timeoutMs);

  int pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  testing_support::SessionResult result_;
};

class PlannerSession : public ::testing::Test {
 protected:
  void SetUp() override;

  // The standard data set: 3 members and 9 jobs; DATA4 with 900 blank slots
  // but for jobs 5, 7, 5 in slots 101 to 103 (day 2); DATA3 with leading
  // value 7, day 1 ending at 1 and day 2 at 103 with total 116, every other
  // day at its base with total 0.
  void writeStandardData();

  void writeCalendar(const std::vector<Slot>& slots);
  void writeJobs(const std::vector<Job>& jobs);
  void writeCounts(int members, int jobs);
  void writeMembers(const std::vector<Member>& members);
  void writeTotals(const std::string& text);

  // The calendar as it stands after writeStandardData, to edit into the
  // expected one.
  static std::vector<Slot> standardCalendar();
  static std::string standardTotals();  // as a line of DATA3
  static std::vector<Member> standardMembers();

  testing_support::SessionResult run(const std::string& input, double timeoutSeconds = 30);
  std::string file(const std::string& name) const;  // a data file's bytes as text
  Bytes bytes(const std::string& name) const;

  testing_support::TempDir dir_;
};

}  // namespace planner_fixture
