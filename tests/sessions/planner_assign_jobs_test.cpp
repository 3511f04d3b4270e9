// Scripted sessions with the real PLANNER: task 2, assigning and adding
// single jobs.
#include <filesystem>
#include <functional>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

using Calendar = std::vector<Slot>;
using Members = std::vector<Member>;

const std::string kNoPerson = "\nIF NO SPECIFIC PERSON IS BEING ASSIGNED, ENTER ID NUMBER 0\n";
const std::string kToday = kTodayQuestion + "\n";
// The four questions of a record whose replies are all accepted at once. A case with a refused
// reply has to spell its questions out.
const std::string kRecordAsked =
    kPersonQuestion + kPositionQuestion + kJobNumberQuestion + kOnceQuestion;
const std::string kCompleted = "\f\n\nNEXT RECORD:\n";
// The screen after person -1. Person -0.5 also ends the task, but prints NEXT RECORD: first.
const std::string kQuit = kPersonQuestion + "\n";
// From the blank line that follows the opening of RECORDS1 to the first
// person question, today's day number taken at once.
const std::string kOpening = "\n" + kOffer + kToday + kNoPerson;

// The standard totals spread over lines, as another program may leave them:
// one that PLANNER has saved is a single line.
const std::string kLoadedTotals =
    " 7\r\n 1  0\r\n 103  116\r\n 200  0\r\n 300  0\r\n 400  0\r\n 500  0\r\n 600  0\r\n"
    " 700  0\r\n 800  0\r\n";

// Cases are filled in by position, so one that needs its own `totalsBefore` must give `members`
// too. `screen` includes the program started at the end, as that can be START or LEDGER.
struct AssignCase {
  const char* what;
  std::string replies;  // after "2" at the task menu
  std::string screen;   // after the task menu
  std::function<void(Calendar&)> calendar;
  std::string totals;  // DATA3 afterwards
  std::function<void(Members&)> members = [](Members&) {};
  std::string totalsBefore = kLoadedTotals;
};

class PlannerAssignJobs : public PlannerSession {
 protected:
  // Writes all three files anew, so that no case sees what an earlier one left. The edits are made
  // to the standard data after the run and give the expected bytes.
  void check(const AssignCase& c) {
    Calendar calendar = standardCalendar();
    writeCalendar(calendar);
    writeMembers(standardMembers());
    writeTotals(c.totalsBefore);
    SessionResult r = run("4711\n2\n" + c.replies);
    EXPECT_EQ(r.screen, upToTheTaskMenu() + c.screen) << c.what;
    EXPECT_EQ(r.status, 0) << c.what << r.errors;
    c.calendar(calendar);
    EXPECT_EQ(bytes("DATA4"), calendarBytes(calendar)) << c.what;
    EXPECT_EQ(file("DATA3"), c.totals) << c.what;
    Members members = standardMembers();
    c.members(members);
    EXPECT_EQ(bytes("RECORDS1"), membersBytes(members)) << c.what;
  }
};

TEST_F(PlannerAssignJobs, EveryCaseGivesItsScreenSlotsTotalsAndMembers) {
  // Saving puts the totals on one line, while kLoadedTotals has several. A case that expects
  // `saved` thus proves that DATA3 was rewritten, and one that expects kLoadedTotals that it was
  // not.
  const std::string saved = standardTotals();
  const auto nothing = [](Calendar&) {};
  const std::vector<AssignCase> cases{
      {"the offer taken with y", "y\n", "\n" + kOffer + kStartedLedger, nothing, kLoadedTotals},
      {"the offer taken with Y", "Y\n", "\n" + kOffer + kStartedLedger, nothing, kLoadedTotals},
      {"YES declines; days 0 and 10 ask again, 9 is taken", "YES\n0\n10\n9\n-1\n",
       "\n" + kOffer + kToday + kToday + kToday + kNoPerson + kQuit + kStartedStart, nothing,
       saved},
      {"person 0: appended without a member", "N\n2\n0\n104\n3\nN\n-1\n",
       kOpening + kRecordAsked + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         // Day 2 ends at 103, so 104 is the next free position and the job is appended: the end
         // moves to 104 and the total to 116 + 12.5 = 128.5.
         c[103] = {kTwelveAndAHalf, 3};
       },
       " 7  1  0  104  128.5  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"person 32767 typed, once only: replaced", "\n2\n32767\n102\n2\ny\n-1\n",
       kOpening + kRecordAsked + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         // Slot 102 lies inside day 2's list, so its job is replaced and the end stays at 103. The
         // old value leaves the total before the new one joins it: 116 - 100 + 3 = 19. 32767 is
         // above the member count but is accepted as nobody.
         c[101] = {kThree, 2, kNone, kOnce};
       },
       " 7  1  0  103  19  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"a person above the member count, then the member count", "N\n2\n4\n\n3\n104\n9\nY\n-1\n",
       kOpening + kPersonQuestion + "NO GOOD\nNEXT RECORD:\n" + kRecordAsked + kCompleted + kQuit +
           kStartedStart,
       [](Calendar& c) {
         // Person 4 is refused with three members on file, and the empty reply answers the pause
         // that follows. Person 3 is the last one accepted.
         c[103] = {kOne, 9, 3, kOnce};
       },
       " 7  1  0  104  117  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n",
       [](Members& m) {
         // Assigning a real member also enters the job and its slot, 9 and 104, in that member's
         // record. No other case in this table changes RECORDS1.
         m[2].schedule = scheduleOf({{9, 104}, {4, 160}, {5, 170}, {6, 180}});
       }},
      {"person numbers above 0 that are not whole", "N\n2\n0.5\n\n2.5\n\n-1\n",
       kOpening + kPersonQuestion + "NO GOOD\nNEXT RECORD:\n" + kPersonQuestion +
           "NO GOOD\nNEXT RECORD:\n" + kQuit + kStartedStart,
       nothing, saved},
      {"person -0.5 ends after NEXT RECORD:", "N\n2\n-0.5\n",
       kOpening + kPersonQuestion + "\nNEXT RECORD:\n" + kStartedStart, nothing, saved},
      {"jobs above the job count asked again, the job count taken",
       "N\n2\n0\n104\n10\n32767\n9\n\n-1\n",
       kOpening + kPersonQuestion + kPositionQuestion + kJobNumberQuestion + "NO GOOD\n" +
           kJobNumberQuestion + "NO GOOD\n" + kJobNumberQuestion + kOnceQuestion + kCompleted +
           kQuit + kStartedStart,
       [](Calendar& c) {
         // The empty reply to the last question leaves the job not once only.
         c[103] = {kOne, 9};
       },
       " 7  1  0  104  117  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"job numbers that name no job", "N\n2\n0\n104\n0\n-1\n2.5\n9\n\n-1\n",
       kOpening + kPersonQuestion + kPositionQuestion + kJobNumberQuestion + "NO GOOD\n" +
           kJobNumberQuestion + "NO GOOD\n" + kJobNumberQuestion + "NO GOOD\n" +
           kJobNumberQuestion + kOnceQuestion + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         c[103] = {kOne, 9};
       },
       " 7  1  0  104  117  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"positions that name no slot asked again", "N\n2\n0\n0\n-5\n2.5\n104\n3\n\n-1\n",
       kOpening + kPersonQuestion + kPositionQuestion + "NO GOOD\n" + kPositionQuestion +
           "NO GOOD\n" + kPositionQuestion + "NO GOOD\n" + kPositionQuestion + kJobNumberQuestion +
           kOnceQuestion + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         // Each refused position brings back the position question alone; the person already given
         // is kept.
         c[103] = {kTwelveAndAHalf, 3};
       },
       " 7  1  0  104  128.5  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"the once-only replies",
       "N\n2\n0\n101\n2\nY\n0\n102\n2\ny\n0\n103\n2\nN\n0\n104\n2\nYES\n0\n105\n2\n\n-1\n",
       kOpening + kRecordAsked + kCompleted + kRecordAsked + kCompleted + kRecordAsked +
           kCompleted + kRecordAsked + kCompleted + kRecordAsked + kCompleted + kQuit +
           kStartedStart,
       [](Calendar& c) {
         // Only Y and y mark a job once only; N, YES and an empty reply do not. The first three
         // records replace jobs and the last two append, 105 being free only because 104 has just
         // moved the end. Five jobs of value 3 give 15.
         c[100] = {kThree, 2, kNone, kOnce};
         c[101] = {kThree, 2, kNone, kOnce};
         c[102] = {kThree, 2};
         c[103] = {kThree, 2};
         c[104] = {kThree, 2};
       },
       " 7  1  0  105  15  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"a day without jobs takes the first slot of its block", "N\n2\n0\n201\n5\nN\n-1\n",
       kOpening + kRecordAsked + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         // Day 3 without jobs ends at 200, so 201 is its next free position, and day 2's pair
         // stays as it is.
         c[200] = {kEight, 5};
       },
       " 7  1  0  103  116  201  8  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"appended past the ninth block", "N\n2\n0\n901\n7\nN\n0\n902\n6\nN\n-1\n",
       kOpening + kRecordAsked + kCompleted + kRecordAsked + kCompleted + kQuit + kStartedStart,
       [](Calendar& c) {
         // Day 9 already ends at 900, so both records make DATA4 longer. The order of the two
         // calls matters: the first becomes slot 901, the second 902. The total is 100 + 0.
         c.push_back({kHundred, 7});
         c.push_back({kOddZero, 6});
       },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  902  100 \r\n",
       [](Members&) {},
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  900  0 \r\n"},
  };
  for (const AssignCase& c : cases) check(c);
}

// A position more than one past its day's end: the records completed so far
// are counted in DATA3, the record in hand is not written, and LEDGER follows.
TEST_F(PlannerAssignJobs, APositionNotAtTheEndSavesAndLeavesForTheLedger) {
  // After the first record day 2 ends at 104, so 105 would be accepted and 106 is not. The refusal
  // comes only after the job and once-only questions, and the last empty reply answers its pause.
  check({"end pointer + 2", "N\n2\n0\n104\n3\nN\n0\n106\n3\nN\n\n",
         kOpening + kRecordAsked + kCompleted + kRecordAsked + "THAT IS NOT AT THE END." +
             kStartedLedger,
         [](Calendar& c) {
           c[103] = {kTwelveAndAHalf, 3};
         },
         " 7  1  0  104  128.5  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"});
}

// Far past every day's list, and past what a member record can hold even where
// a damaged DATA3 puts day index 8's end right before it: never written.
TEST_F(PlannerAssignJobs, APositionBeyondAMemberRecordIsNeverAtTheEnd) {
  // Serves as DATA3 both before and after the run: no record is completed, so end and total must
  // come back unchanged.
  const std::string farEnd =
      " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  32767  0 \r\n";
  for (const char* position : {"1E9", "32767"}) {
    // Unlike 0 or 2.5, these positions are not asked again: the job and once-only questions still
    // follow, and then the task ends.
    AssignCase c{position, "N\n2\n0\n" + std::string(position) + "\n3\nN\n\n",
                 kOpening + kRecordAsked + "THAT IS NOT AT THE END." + kStartedLedger,
                 [](Calendar&) {}, farEnd};
    // Set by name to leave `members` at its default; without it the run would start from
    // kLoadedTotals.
    c.totalsBefore = farEnd;
    check(c);
  }
}

// The reply N is never read: the run stops before the offer appears, with DATA3 untouched.
TEST_F(PlannerAssignJobs, TheMemberFileIsOpenedBeforeTheTaskShowsAnything) {
  std::filesystem::remove(dir_ / "RECORDS1");
  SessionResult r = run("4711\n2\nN\n");
  EXPECT_EQ(r.screen, upToTheTaskMenu());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("RECORDS1"), std::string::npos) << r.errors;
  EXPECT_EQ(file("DATA3"), standardTotals());
}

}  // namespace
