// A put-back among stations: it waits for the programs at work with the data
// set and holds off those starting meanwhile; killed at any moment, the next
// program to start finds the old set whole or the copy whole, never a mix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "programs/setup/data_set_copies.h"
#include "runtime/changes/set_replacement.h"
#include "runtime/files/system_calls.h"
#include "runtime/terminal/console.h"
#include "support/failing_calls.h"
#include "support/held_lock.h"
#include "support/programs_fixture.h"
#include "support/station_process.h"
#include "support/two_data_sets.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class PutBackStations : public ProgramSession {
 protected:
  void SetUp() override {
    sets_ = makeTwoDataSets(dir_.path(), dir_ / "COPY");
    writeText(dir_ / "DATASET.LCK", "");  // as SETUP leaves it with a data set
  }
  std::string path(const std::string& program) { return (dir_ / program).string(); }
  // The copy's files beside their names and the journal naming them: a
  // put-back cut short once its step was taken.
  void stagePutBackCutShort() {
    std::string journal = "JOBSHARE PUT-BACK\n";
    for (const auto& entry : fs::directory_iterator(dir_ / "COPY")) {
      const std::string name = entry.path().filename().string();
      fs::copy_file(entry.path(), dir_ / ("." + name + ".PUTBACK"));
      journal += "RENAME ." + name + ".PUTBACK " + name + "\n";
    }
    writeText(dir_ / rt::kReplacementJournal, journal + "END\n");
    markChangeUnderWay();
  }
  // The claim file's mark made odd, as a put-back does before it changes anything.
  void markChangeUnderWay() {
    const std::uint64_t mark = 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&mark);
    writeBytes(dir_ / "DATASET.LCK", Bytes(bytes, bytes + sizeof mark));
  }
  TwoDataSets sets_;
};

// A program in the middle of reading or changing the set holds the claim
// shared: the put-back waits for it, says so, and holds off the programs
// coming to the set meanwhile.
TEST_F(PutBackStations, APutBackWaitsForTheProgramsAtWorkAndHoldsOffThoseStarting) {
  std::optional<HeldLock> atWork(std::in_place, dir_ / "DATASET.LCK", F_RDLCK, 1, 1);
  ASSERT_TRUE(atWork->held());
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  ASSERT_TRUE(setup.shows("PLEASE WAIT - PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING", 10))
      << setup.screen();
  EXPECT_TRUE(setup.shows("CTRL-C GIVES UP", 1)) << setup.screen();
  EXPECT_TRUE(setup.running());
  // A program starting now waits for the put-back, which waits for the other,
  // and says what for.
  Station signon(dir_.path(), {path("SIGNON")}, "");
  ASSERT_TRUE(signon.shows(
      "PLEASE WAIT - ANOTHER STATION IS PUTTING BACK A COPY OR MAKING A NEW DATA SET.\n", 10))
      << signon.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);

  atWork.reset();  // its step is done
  EXPECT_EQ(setup.wait(), 0) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  // SIGNON goes on, with the set put back.
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
  signon.closeInput();
  signon.wait();
}

// PLANNER waiting at its task menu holds up no put-back; at its next reply it
// stops with the run-time error report, and writes nothing of the old set.
TEST_F(PutBackStations, APlannerAtItsMenuHoldsUpNoPutBackAndWritesNothingOfTheOldSet) {
  Station planner(dir_.path(), {(binDir() / "PLANNER").string()}, "4711\n");
  ASSERT_TRUE(planner.shows("TASK", 10)) << planner.screen();
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  int status = -1;
  ASSERT_TRUE(setup.endsWithin(10, status)) << setup.screen();
  EXPECT_EQ(status, 0) << setup.screen();
  EXPECT_EQ(setup.screen().find("PLEASE WAIT"), std::string::npos) << setup.screen();
  const SetFiles putBack = setFilesIn(dir_.path());
  EXPECT_EQ(stateOf(putBack, sets_), SetState::Copy);

  planner.give("1\n2\n2\n3\n0\n0\n");  // task 1: Tuesday gets jobs 2 and 3
  EXPECT_EQ(planner.wait(), 1) << planner.screen();
  EXPECT_NE(planner.screen().find("?DATA SET REPLACED MEANWHILE (ERROR 76)"), std::string::npos)
      << planner.screen();
  EXPECT_EQ(setFilesIn(dir_.path()), putBack);
}

// A station reading the set (an export, under its shared locks) reads it
// whole: the put-back waits until it has let go.
TEST_F(PutBackStations, APutBackWaitsForAStationReadingTheSet) {
  HeldLock reading(dir_ / "DATA4", F_RDLCK, 0, 0);
  ASSERT_TRUE(reading.held());
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  ASSERT_TRUE(setup.shows("PLEASE WAIT", 10)) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
  reading.release();
  EXPECT_EQ(setup.wait(), 0) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
}

// Once the put-back at SETUP's menu is done, SETUP works with the set as any
// program does: one starting meanwhile goes on at once.
TEST_F(PutBackStations, AfterAPutBackAtTheMenuOtherProgramsStartAtOnce) {
  fs::rename(dir_ / "COPY", dir_ / "BACKUP-2020-01-01-000000");
  Station setup(dir_.path(), {path("SETUP")}, "3\n4711\n1\nY\n\n");
  ASSERT_TRUE(setup.shows("IS BACK IN PLACE", 10)) << setup.screen();
  ASSERT_TRUE(setup.shows("PRESS RETURN", 10)) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  Station signon(dir_.path(), {path("SIGNON")}, "");
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
  EXPECT_EQ(signon.screen().find("PLEASE WAIT"), std::string::npos) << signon.screen();
  signon.closeInput();
  signon.wait();
}

// A put-back cut short while a program waited for the claim, after the
// program's first look: the program finishes it before it reads anything.
TEST_F(PutBackStations, AProgramWaitingForTheClaimFinishesAPutBackCutShortMeanwhile) {
  std::optional<HeldLock> putBack(std::in_place, dir_ / "DATASET.LCK", F_WRLCK, 0, 2);
  ASSERT_TRUE(putBack->held());
  Station signon(dir_.path(), {path("SIGNON")}, "");
  ASSERT_TRUE(signon.shows("PLEASE WAIT", 10)) << signon.screen();
  stagePutBackCutShort();
  putBack.reset();
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
  EXPECT_FALSE(fs::exists(dir_ / rt::kReplacementJournal));
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  signon.closeInput();
  signon.wait();
}

// The put-back is finished by a program alone with the set: not while
// another is at work with it.
TEST_F(PutBackStations, APutBackCutShortIsFinishedOnlyOnceNoOtherProgramIsAtWork) {
  stagePutBackCutShort();
  std::optional<HeldLock> atWork(std::in_place, dir_ / "DATASET.LCK", F_RDLCK, 1, 1);
  ASSERT_TRUE(atWork->held());
  Station signon(dir_.path(), {path("SIGNON")}, "");
  EXPECT_FALSE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 0.5)) << signon.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
  atWork.reset();
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  signon.closeInput();
  signon.wait();
}

// A new data set made at SETUP's menu waits, as a put-back does, for the
// programs at work with the old one.
TEST_F(PutBackStations, ANewDataSetWaitsForTheProgramsAtWork) {
  std::optional<HeldLock> atWork(std::in_place, dir_ / "DATASET.LCK", F_RDLCK, 1, 1);
  ASSERT_TRUE(atWork->held());
  Station setup(dir_.path(), {path("SETUP")}, "1\n4711\nY\n1\n1\n\n\n\n");
  ASSERT_TRUE(setup.shows("PLEASE WAIT", 10)) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
  atWork.reset();
  ASSERT_TRUE(setup.shows("THE NEW DATA SET IS READY", 10)) << setup.screen();
}

TEST_F(PutBackStations, AStationIdleAtTheMainMenuHoldsNothing) {
  Station start(dir_.path(), {(binDir() / "START").string()}, "");
  ASSERT_TRUE(start.shows("TASK NUMBER?", 10)) << start.screen();
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  EXPECT_EQ(setup.wait(), 0) << setup.screen();
  EXPECT_EQ(setup.screen().find("PLEASE WAIT"), std::string::npos);
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
}

TEST_F(PutBackStations, KilledAtAnyMomentTheNextStartFindsOneSetWhole) {
  const int rounds = longVariant() ? 300 : 40;
  std::mt19937_64 random(firstSeed());
  auto reset = [&] {
    putSetFiles(dir_.path(), sets_.old);
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("BACKUP-") || name.starts_with(".BACKUP-") ||
          name.ends_with(".PUTBACK") || name.starts_with(".PUTBACK"))
        fs::remove_all(entry.path());
    }
  };
  // How long a whole put-back takes, start to end, to spread the kills over.
  reset();
  const auto started = std::chrono::steady_clock::now();
  {
    Station whole(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
    ASSERT_EQ(whole.wait(), 0) << whole.screen();
  }
  const double span =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::uniform_real_distribution<double> moment(0, 1.2 * span);
  int old = 0, copy = 0, mixed = 0, interrupted = 0;
  for (int round = 0; round < rounds; ++round) {
    reset();
    {
      Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
      std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
      setup.killNow();
      setup.wait();
    }
    if (fs::exists(dir_ / rt::kReplacementJournal)) ++interrupted;
    // The next program to start, which reads nothing before it finishes the put-back.
    SessionResult r = run("LEDGER", "");
    EXPECT_EQ(r.errors.find("ERROR 7"), std::string::npos) << r.errors;
    switch (stateOf(setFilesIn(dir_.path()), sets_)) {
      case SetState::Old:
        ++old;
        break;
      case SetState::Copy:
        ++copy;
        break;
      case SetState::Mixed:
        ++mixed;
        ADD_FAILURE() << "round " << round << ": a mixed set";
        break;
    }
    EXPECT_FALSE(fs::exists(dir_ / rt::kReplacementJournal));
  }
  reportFigures("put-back kills",
                std::to_string(rounds) + " kills (seed " + std::to_string(firstSeed()) +
                    "): " + std::to_string(old) + " old set, " + std::to_string(copy) + " copy, " +
                    std::to_string(interrupted) + " cut short after the journal, " +
                    std::to_string(mixed) + " mixed");
}

// The put-back in a child process that dies at the start of its call number
// `dying` of the file layer (counting every kind), as a kill there would.
// Gives the child's exit status: kEndedAtCall where it died on cue, 0 where
// the put-back was over first.
int putBackDyingAt(const fs::path& dir, int call) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    EndingCall dying(call);
    FakeEnv env;
    rt::Console console(env);
    try {
      setup::putBackCopy(console, "COPY");
    } catch (const rt::RuntimeError&) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PutBackStations, KilledAtEachCallTheNextStartFindsOneSetWhole) {
  int old = 0, copy = 0, calls = 0;
  for (int call = 0;; ++call) {
    putSetFiles(dir_.path(), sets_.old);
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("BACKUP-")) fs::remove_all(entry.path());
    const int status = putBackDyingAt(dir_.path(), call);
    ASSERT_TRUE(status == kEndedAtCall || status == 0) << status;
    SessionResult r = run("LEDGER", "");
    const SetState state = stateOf(setFilesIn(dir_.path()), sets_);
    EXPECT_NE(state, SetState::Mixed) << "killed at call " << call;
    (state == SetState::Old ? old : copy)++;
    EXPECT_FALSE(fs::exists(dir_ / rt::kReplacementJournal)) << call;
    if (status == 0) {
      calls = call;
      break;
    }
  }
  EXPECT_GT(old, 0);
  EXPECT_GT(copy, 1);  // killed after the journal, finished by the next start
  reportFigures("put-back killed at each call",
                std::to_string(calls) + " calls: " + std::to_string(old) + " old set, " +
                    std::to_string(copy) + " copy, 0 mixed");
}

}  // namespace
