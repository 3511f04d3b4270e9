// The file-in-use retry: its count of "please wait" lines, and a real session
// in which another process holds part of DATA4 while task 1 clears a day.
#include <fcntl.h>

#include <chrono>
#include <thread>

#include "programs/planner/file_in_use_retry.h"
#include "support/held_lock.h"
#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

TEST(PlannerFileInUseRetry, PleaseWaitAtThe1st22ndAnd43rdErrorEachRepeatAfter50Ms) {
  FakeEnv env;
  rt::Console console(env);
  int counter = 0;
  const rt::RuntimeError inUse(rt::kFileInUse, "DATA4");
  std::vector<size_t> pleaseWaitAt;
  for (size_t error = 1; error <= 64; ++error) {
    const size_t before = occurrences(env.screen(), "please wait\n");
    EXPECT_EQ(planner::answerFileInUse(console, counter, inUse), rt::TrapAnswer::Resume);
    if (occurrences(env.screen(), "please wait\n") != before) pleaseWaitAt.push_back(error);
  }
  EXPECT_EQ(pleaseWaitAt, (std::vector<size_t>{1, 22, 43, 64}));
  EXPECT_EQ(env.screen(), "please wait\nplease wait\nplease wait\nplease wait\n");
  EXPECT_EQ(env.sleeps_, std::vector<double>(64, 0.05));
}

TEST(PlannerFileInUseRetry, AnyOtherErrorStopsTheProgram) {
  FakeEnv env;
  rt::Console console(env);
  int counter = 0;
  for (int code : {rt::kFileNotFound, rt::kInputPastEnd, rt::kBadRecordNumber, rt::kOverflow}) {
    EXPECT_EQ(planner::answerFileInUse(console, counter, rt::RuntimeError(code, "DATA4")),
              rt::TrapAnswer::Stop)
        << code;
  }
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(env.screen(), "");
  EXPECT_TRUE(env.sleeps_.empty());
}

class PlannerFileInUse : public PlannerSession {};

// Slot 250 is held for 1.6 s while day 3 is cleared: about 32 retries of
// 50 ms, so "please wait" shows at the 1st and the 22nd. Clearing goes on with
// slot 251 once the write of 250 has gone through, and the jobs follow.
TEST_F(PlannerFileInUse, TheClearingWaitsForAHeldSlotAndGoesOn) {
  const Slot used{kOne, 9, 2, kOnce};
  std::vector<Slot> calendar(900, used);
  writeCalendar(calendar);

  LiveSession planner(dir_ / "PLANNER", dir_.path());
  planner.send("4711\n1\n");
  ASSERT_TRUE(planner.waitForScreenEnding(kDaySelection, 10));
  const auto lockedAt = std::chrono::steady_clock::now();
  HeldLock slot250(dir_ / "DATA4", F_WRLCK, (250 - 1) * 10, 10);
  ASSERT_TRUE(slot250.held());
  planner.send("3\n2\n3\n0\n0\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  slot250.release();
  const std::chrono::duration<double> held = std::chrono::steady_clock::now() - lockedAt;
  SessionResult r = planner.finish(20);

  EXPECT_GE(held.count(), 1.6);
  EXPECT_EQ(r.screen, upToTheTaskMenu() + kDaySelection + "\nplease wait\nplease wait\n" +
                          kDayIntro.substr(1) + kJobQuestion + "NEXT JOB:\n" + kJobQuestion +
                          "NEXT JOB:\n" + kJobQuestion + kDaySelection + kStartedStart);
  EXPECT_EQ(r.status, 0) << r.errors;
  for (int s = 200; s < 300; ++s) calendar[static_cast<size_t>(s)] = Slot{};
  calendar[200] = {kThree, 2};
  calendar[201] = {kTwelveAndAHalf, 3};
  EXPECT_EQ(bytes("DATA4"), calendarBytes(calendar));
  EXPECT_EQ(file("DATA3"),
            " 7  1  0  103  116  202  15.5  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
}

}  // namespace
