// The pause: three seconds asleep, on a fake clock and once on the real one.
#include "runtime/terminal/pause.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>

#include "support/test_support.h"

namespace {

using testing_support::FakeEnv;

// Checks how long rt::pause lasts and how it spends that time. Most tests hand it a FakeEnv and
// read the outcome from its monotonic_ clock and its list of sleeps, so they need no real waiting.
// The last test uses the real environment and measures elapsed time and CPU time around the call.
TEST(Pause, SleepsThreeSecondsInAFewCalls) {
  FakeEnv env;
  const double start = env.monotonic_;
  rt::pause(env);
  EXPECT_GE(env.monotonic_ - start, 3.0);
  EXPECT_LT(env.monotonic_ - start, 3.01);
  EXPECT_LE(env.sleeps_.size(), 2u) << "a pause sleeps, it does not poll the clock";
}

TEST(Pause, ReadsNoKey) {
  FakeEnv env("5\n");
  rt::pause(env);
  EXPECT_EQ(env.inputLeft(), 2u);
}

// A sleep that the system cuts short (a signal every second, say) leaves the
// rest of the pause to be slept, not spun away.
class WakesEverySecondEnv : public FakeEnv {
 public:
  // Capped at one second a call, a three-second pause needs at least three sleeps; the limit of
  // four leaves room for one short remainder.
  void sleepFor(double seconds) override { FakeEnv::sleepFor(seconds < 1 ? seconds : 1); }
};

TEST(Pause, SleepsOnAfterAnEarlyWakeUp) {
  WakesEverySecondEnv env;
  const double start = env.monotonic_;
  rt::pause(env);
  EXPECT_GE(env.monotonic_ - start, 3.0);
  EXPECT_LE(env.sleeps_.size(), 4u);
}

TEST(Pause, EndsWhenItStartsJustBeforeMidnight) {
  for (double secondsBeforeMidnight : {0.001, 1.0, 2.5, 2.999}) {
    FakeEnv env;
    // Sets the wall clock to the wanted distance from midnight. With 2.5 it starts at 86397.5 and
    // ends near 0.5, so a pause waiting for the wall clock to reach 86400.5 would never end.
    env.midnightOffset_ = 86400.0 - secondsBeforeMidnight - env.monotonic_;
    ASSERT_NEAR(env.secondsSinceMidnight(), 86400.0 - secondsBeforeMidnight, 1e-6);
    const double start = env.monotonic_;
    rt::pause(env);
    EXPECT_GE(env.monotonic_ - start, 3.0);
    EXPECT_LT(env.secondsSinceMidnight(), 3.0) << "the wall clock went past midnight";
    EXPECT_LE(env.sleeps_.size(), 2u);
  }
}

double cpuSeconds() {
  // Counts the calling thread alone, so work in other threads does not blur the result.
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(Pause, OnTheRealClockLastsThreeSecondsAndUsesNoMeasurableCpu) {
  const double cpuBefore = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  rt::pause(rt::realEnv());
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpuSeconds() - cpuBefore;
  EXPECT_GE(elapsed, 3.0);
  EXPECT_LT(elapsed, 3.5);
  EXPECT_LT(cpu, 0.02) << "CPU seconds spent in a pause";
}

}  // namespace
