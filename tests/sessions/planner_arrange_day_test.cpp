// Scripted sessions with the real PLANNER: task 1, arranging whole days.
#include <functional>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

std::string times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The typed form of one reply given n times, each ended by its own return: 99 of them answer 99
// questions.
std::string lines(const std::string& reply, int n) {
  return times(reply + "\n", n);
}

// Each piece begins with the question, so a run of kPlaced needs one more kJobQuestion for the
// reply 0 that ends the day's list.
const std::string kPlaced = kJobQuestion + "NEXT JOB:\n";
// No newline at the end, because the program waits there: a case that gets this far needs an empty
// reply before its next day number.
const std::string kRefused = kJobQuestion + "NOT ENTERED,  100  JOBS MAX.\nPRESS RETURN.";
const std::string kNoGood = kJobQuestion + "NO GOOD\n";

// A slot that task 1 never writes: assigned, once only, value 1.
const Slot kUsed{kOne, 9, 2, kOnce};

const Slot kBlank{};
// Job numbers count from 1 and the vector from 0, so job 5 is element 4. The range is not checked:
// `job` must be a standard job.
Slot unassigned(int job) {
  return {standardJobs()[static_cast<size_t>(job - 1)].value, job};
}

using Calendar = std::vector<Slot>;

// A day has 100 slots: day 3 covers indices 200 to 299, which are slots 201 to 300 in the files'
// count from 1.
void clearDay(Calendar& slots, int day) {
  for (int s = (day - 1) * 100; s < day * 100; ++s) slots[static_cast<size_t>(s)] = kBlank;
}

// `firstSlot` counts from 1, so 101 with three jobs fills indices 100 to 102. Later slots keep
// what they held, so clearDay has to come first.
void placeJobs(Calendar& slots, int firstSlot, const std::vector<int>& jobs) {
  for (size_t i = 0; i < jobs.size(); ++i)
    slots[static_cast<size_t>(firstSlot) - 1 + i] = unassigned(jobs[i]);
}

// `replies` must end with one that leaves the day selection. `edit` turns the calendar from before
// the run into the one expected after it.
struct ArrangeCase {
  const char* what;
  std::string replies;  // after "1" at the task menu
  std::string screen;   // after the task menu
  std::function<void(Calendar&)> edit;
  std::string totals;  // DATA3 afterwards
};

class PlannerArrangeDay : public PlannerSession {};

TEST_F(PlannerArrangeDay, EveryCaseGivesItsScreenSlotsAndTotals) {
  const std::string unchanged = standardTotals();
  const std::vector<ArrangeCase> cases{
      {"replies that leave at once", "0\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"minus one", "-1\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"ten", "10\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"nine and a half", "9.5\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"a fraction inside the week", "2.5\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"empty reply", "\n", kDaySelection, [](Calendar&) {}, unchanged},
      {"day 3 without jobs", "3\n0\n0\n", kDaySelection + kDayIntro + kJobQuestion + kDaySelection,
       [](Calendar& c) { clearDay(c, 3); },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"day 1 without jobs", "1\n0\n0\n", kDaySelection + kDayIntro + kJobQuestion + kDaySelection,
       [](Calendar& c) { clearDay(c, 1); },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"day 2 with jobs 5, 7, 5", "2\n5\n7\n5\n0\n0\n",
       kDaySelection + kDayIntro + times(kPlaced, 3) + kJobQuestion + kDaySelection,
       [](Calendar& c) {
         // The total 8 + 100 + 8 = 116 at end 103 is what the standard totals already hold, so
         // only DATA4 shows that the day was arranged anew.
         clearDay(c, 2);
         placeJobs(c, 101, {5, 7, 5});
       },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"day 1: the 100th job is refused, after a job number checked first",
       "1\n" + lines("3", 99) + "10\n3\n\n0\n",
       kDaySelection + kDayIntro + times(kPlaced, 99) + kNoGood + kRefused + kDaySelection,
       [](Calendar& c) {
         // Day 1 without jobs ends at 1, so its slot 1 stays blank and only 99 jobs fit, in slots
         // 2 to 100. Their total is 99 * 12.5 = 1237.5.
         clearDay(c, 1);
         placeJobs(c, 2, std::vector<int>(99, 3));
       },
       " 7  100  1237.5  103  116  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n"},
      {"day 9: the 101st job is refused", "9\n" + lines("9", 101) + "\n0\n",
       kDaySelection + kDayIntro + times(kPlaced, 100) + kRefused + kDaySelection,
       [](Calendar& c) {
         // Day 9 without jobs ends at 800, so all 100 slots from 801 to 900 can be filled before a
         // job is refused.
         clearDay(c, 9);
         placeJobs(c, 801, std::vector<int>(100, 9));
       },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  700  0  900  100 \r\n"},
      {"days 4 and 6 in one run, a job twice", "4\n2\n2\n0\n6\n4\n0\n0\n",
       kDaySelection + kDayIntro + times(kPlaced, 2) + kJobQuestion + kDaySelection + kDayIntro +
           kPlaced + kJobQuestion + kDaySelection,
       [](Calendar& c) {
         clearDay(c, 4);
         placeJobs(c, 301, {2, 2});
         clearDay(c, 6);
         placeJobs(c, 501, {4});
       },
       " 7  1  0  103  116  200  0  302  6  400  0  501  0.1  600  0  700  0  800  0 \r\n"},
      {"value bytes copied raw", "5\n6\n0\n0\n",
       kDaySelection + kDayIntro + kPlaced + kJobQuestion + kDaySelection,
       [](Calendar& c) {
         clearDay(c, 5);
         // This value adds 0 to the total, yet its own bytes must reach the slot unchanged.
         c[400] = {kOddZero, 6};
       },
       " 7  1  0  103  116  200  0  300  0  401  0  500  0  600  0  700  0  800  0 \r\n"},
      // 2^24 + 1 + 1 is 2^24 + 2 in double precision; single precision would
      // lose both ones.
      {"the total is summed in double precision", "7\n8\n9\n9\n0\n0\n",
       kDaySelection + kDayIntro + times(kPlaced, 3) + kJobQuestion + kDaySelection,
       [](Calendar& c) {
         clearDay(c, 7);
         placeJobs(c, 601, {8, 9, 9});
       },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  603  16777218  700  0  800 "
       " 0 \r\n"},
      {"job numbers that name no job", "8\n2.5\n-1\n10\n32767\n1E30\n1E-30\n2\n0\n0\n",
       kDaySelection + kDayIntro + times(kNoGood, 6) + kPlaced + kJobQuestion + kDaySelection,
       [](Calendar& c) {
         // Only job 2 is placed. 1E-30 is refused like the others and not taken for the 0 that
         // ends the list.
         clearDay(c, 8);
         placeJobs(c, 701, {2});
       },
       " 7  1  0  103  116  200  0  300  0  400  0  500  0  600  0  701  3  800  0 \r\n"},
  };
  for (const ArrangeCase& c : cases) {
    // With every slot in use beforehand, a write outside the chosen day or a slot left uncleared
    // inside it shows in the comparison.
    Calendar calendar(900, kUsed);
    writeCalendar(calendar);
    writeTotals(standardTotals());
    SessionResult r = run("4711\n1\n" + c.replies);
    EXPECT_EQ(r.screen, upToTheTaskMenu() + c.screen + kStartedStart) << c.what;
    EXPECT_EQ(r.status, 0) << c.what << r.errors;
    // Applied only after the run, since the same calendar was the input.
    c.edit(calendar);
    EXPECT_EQ(bytes("DATA4"), calendarBytes(calendar)) << c.what;
    EXPECT_EQ(file("DATA3"), c.totals) << c.what;
    EXPECT_EQ(bytes("RECORDS1"), membersBytes(standardMembers())) << c.what;
  }
}

}  // namespace

namespace {

// Three jobs of the largest MBF value sum past the single-precision range: the
// run stops with OVERFLOW before DATA3 could be given a number that no program
// reads back, and DATA3 stays as it was.
TEST_F(PlannerArrangeDay, ADayTotalBeyondSinglePrecisionStopsWithDATA3AsItWas) {
  std::vector<Job> jobs = standardJobs();
  // Element 1 is job 2, the job typed three times below.
  jobs[1].value = {0xFF, 0xFF, 0x7F, 0xFF};
  writeJobs(jobs);
  SessionResult r = run("4711\n1\n3\n2\n2\n2\n0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("OVERFLOW"), std::string::npos) << r.errors;
  EXPECT_EQ(file("DATA3"), standardTotals());
}

}  // namespace
