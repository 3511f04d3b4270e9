// Scripted sessions with the real PLANNER: the member schedule update that
// follows each record of task 2 naming a member, checked on the bytes of the
// member records.
#include <chrono>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

const std::string kNoPerson = "\nIF NO SPECIFIC PERSON IS BEING ASSIGNED, ENTER ID NUMBER 0\n";
const std::string kRecordAsked =
    kPersonQuestion + kPositionQuestion + kJobNumberQuestion + kOnceQuestion;
const std::string kCompleted = "\f\n\nNEXT RECORD:\n";

std::string padded(const std::string& description) {
  std::string text = description;
  text.resize(135, ' ');
  return text;
}

// Every slot up to 200 and from 701 to 900 is in its day's list, so each
// position there replaces a slot.
const std::string kTotals =
    " 7  100  0  200  116  200  0  300  0  400  0  500  0  600  0  800  0  900  0 \r\n";

struct ScheduleCase {
  const char* what;
  const char* today;
  int currentPosition;  // of member 1, whose current job is 2
  std::array<Pair, 11> schedule;
  int position;  // where job 3 goes for member 1
  Member expected;
  std::string dropped = "";  // the "We dropped " line, if any
};

class PlannerScheduleUpdate : public PlannerSession {
 protected:
  void check(const ScheduleCase& c) {
    std::vector<Member> members = standardMembers();
    members[0] = {2, c.currentPosition, c.schedule};
    writeMembers(members);
    writeTotals(kTotals);
    std::vector<Slot> calendar = standardCalendar();
    writeCalendar(calendar);
    const auto start = std::chrono::steady_clock::now();
    SessionResult r = run("4711\n2\nN\n" + std::string(c.today) + "\n1\n" +
                          std::to_string(c.position) + "\n3\nN\n-1\n");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The line stays readable: the pause comes before the screen is cleared.
    if (!c.dropped.empty()) {
      EXPECT_GE(took.count(), 3.0) << c.what;
    }
    EXPECT_EQ(r.screen, upToTheTaskMenu() + "\n" + kOffer + kTodayQuestion + "\n" + kNoPerson +
                            kRecordAsked + c.dropped + kCompleted + kPersonQuestion + "\n" +
                            kStartedStart)
        << c.what;
    members[0] = c.expected;
    EXPECT_EQ(bytes("RECORDS1"), membersBytes(members)) << c.what;
    calendar[static_cast<size_t>(c.position) - 1] = {kTwelveAndAHalf, 3, 1, kNone};
    EXPECT_EQ(bytes("DATA4"), calendarBytes(calendar)) << c.what;
  }
};

TEST_F(PlannerScheduleUpdate, TheDecisionAboutTheCurrentJob) {
  const auto list = scheduleOf({{4, 110}, {5, 170}});
  const std::vector<ScheduleCase> cases{
      // Today is day 2, base 100.
      {"row 3: current below the base, new above",
       "2",
       50,
       list,
       150,
       {3, 150, scheduleOf({{2, 50}, {4, 110}, {5, 170}})}},
      {"row 1: current above the base",
       "2",
       150,
       list,
       120,
       {2, 150, scheduleOf({{4, 110}, {3, 120}, {5, 170}})}},
      {"row 1: new below the base",
       "2",
       80,
       list,
       30,
       {2, 80, scheduleOf({{3, 30}, {4, 110}, {5, 170}})}},
      {"row 2: new, current and base equal",
       "2",
       100,
       list,
       100,
       {3, 100, scheduleOf({{2, 100}, {4, 110}, {5, 170}})}},
      {"row 4: current not below the base",
       "2",
       100,
       list,
       150,
       {2, 100, scheduleOf({{4, 110}, {3, 150}, {5, 170}})}},
      {"row 4: new not above the base",
       "2",
       50,
       list,
       100,
       {2, 50, scheduleOf({{3, 100}, {4, 110}, {5, 170}})}},
      // Row 2 holds only where today's base is the position itself.
      {"day 2.5 has the base 150",
       "2.5",
       150,
       list,
       150,
       {3, 150, scheduleOf({{4, 110}, {2, 150}, {5, 170}})}},
      {"day 9 has the base 800",
       "9",
       800,
       list,
       800,
       {3, 800, scheduleOf({{4, 110}, {5, 170}, {2, 800}})}},
      {"day 1 has the base 0", "1", 0, list, 30, {2, 0, scheduleOf({{3, 30}, {4, 110}, {5, 170}})}},
  };
  for (const ScheduleCase& c : cases) check(c);
}

// With the current job far above today's base, job 3 always goes into the
// list 10, 20, ... 110 (jobs 2 to 9, then 2, 3, 4).
TEST_F(PlannerScheduleUpdate, InsertingIntoAFullList) {
  const auto list = tenToHundredTen();
  auto with = [&](std::vector<std::pair<size_t, Pair>> changes) {
    std::array<Pair, 11> out = list;
    for (const auto& [entry, pair] : changes) out[entry] = pair;
    return Member{2, 500, out};
  };
  const std::vector<ScheduleCase> cases{
      {"between 50 and 60", "2", 500, list, 55,
       with(
           {{5, {3, 55}}, {6, {7, 60}}, {7, {8, 70}}, {8, {9, 80}}, {9, {2, 90}}, {10, {3, 100}}})},
      {"below every position", "2", 500, list, 5,
       with({{0, {3, 5}},
             {1, {2, 10}},
             {2, {3, 20}},
             {3, {4, 30}},
             {4, {5, 40}},
             {5, {6, 50}},
             {6, {7, 60}},
             {7, {8, 70}},
             {8, {9, 80}},
             {9, {2, 90}},
             {10, {3, 100}}})},
      {"ahead of an equal position", "2", 500, list, 60,
       with(
           {{5, {3, 60}}, {6, {7, 60}}, {7, {8, 70}}, {8, {9, 80}}, {9, {2, 90}}, {10, {3, 100}}})},
  };
  for (const ScheduleCase& c : cases) check(c);
}

TEST_F(PlannerScheduleUpdate, TheLastEntryBelowTheNewPositionIsNamedAsItDrops) {
  std::array<Pair, 11> expected = tenToHundredTen();
  expected[10] = {3, 120};
  check({"above every position",
         "2",
         500,
         tenToHundredTen(),
         120,
         {2, 500, expected},
         "We dropped " + padded("WATER THE PLANTS") + " 110 \n"});
}

TEST_F(PlannerScheduleUpdate, ADroppedEntryThatNamesNoJobShowsBlanks) {
  std::array<Pair, 11> list = tenToHundredTen();
  list[10] = {99, 110};
  std::array<Pair, 11> expected = list;
  expected[10] = {3, 120};
  check({"job 99 is on no record",
         "2",
         500,
         list,
         120,
         {2, 500, expected},
         "We dropped " + std::string(135, ' ') + " 110 \n"});
}

// Member 2 has current job 1: the slot names the member, the member record
// stays as it was, and task 2 ends with the totals saved.
TEST_F(PlannerScheduleUpdate, CurrentJobOneEndsTheTaskAfterThePause) {
  SessionResult r = run("4711\n2\nN\n2\n2\n104\n3\nN\n\n0\n");
  EXPECT_EQ(r.screen, upToTheTaskMenu() + "\n" + kOffer + kTodayQuestion + "\n" + kNoPerson +
                          kRecordAsked + "return to sign-on and select a task" + kStartedStart);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(bytes("RECORDS1"), membersBytes(standardMembers()));
  std::vector<Slot> calendar = standardCalendar();
  calendar[103] = {kTwelveAndAHalf, 3, 2, kNone};
  EXPECT_EQ(bytes("DATA4"), calendarBytes(calendar));
  EXPECT_EQ(file("DATA3"),
            " 7  1  0  104  128.5  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
}

}  // namespace
