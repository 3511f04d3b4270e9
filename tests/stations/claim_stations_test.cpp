// The claim on the data set as a group lives with it: a station left at a
// question holds up nobody, a put-back under it is found at its next reply,
// a waiting put-back can be given up, and whatever becomes of DATASET.LCK no
// program goes on unclaimed without a word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "support/held_lock.h"
#include "support/programs_fixture.h"
#include "support/station_process.h"
#include "support/two_data_sets.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

class ClaimStations : public ProgramSession {
 protected:
  void SetUp() override {
    sets_ = makeTwoDataSets(dir_.path(), dir_ / "COPY");
    writeText(dir_ / "DATASET.LCK", "");  // as SETUP leaves it with a data set
  }
  std::string path(const std::string& program) { return (dir_ / program).string(); }
  size_t backups() {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("BACKUP-")) ++n;
    return n;
  }
  // The screen with its lines run together, for words that may wrap.
  static std::string joined(std::string screen) {
    std::replace(screen.begin(), screen.end(), '\n', ' ');
    return screen;
  }
  // A program's status, where it ends within a few seconds.
  int endsSoon(Station& station) {
    int status = -1;
    EXPECT_TRUE(station.endsWithin(10, status)) << station.screen();
    return status;
  }
  TwoDataSets sets_;
};

// SIGNON left at its first question, as a station often is all day: the
// nightly put-back and export go through at once, and the idle SIGNON, given
// its reply at last, says so and writes nothing of the old set.
TEST_F(ClaimStations, AStationIdleAtSignOnHoldsUpNeitherThePutBackNorTheExport) {
  Station signon(dir_.path(), {path("SIGNON")}, "");
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();

  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  EXPECT_EQ(endsSoon(setup), 0);
  EXPECT_EQ(setup.screen().find("PLEASE WAIT"), std::string::npos) << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  fs::create_directory(dir_ / "print");
  Station ledger(dir_.path(), {path("LEDGER"), "--export", "print"}, "");
  EXPECT_EQ(endsSoon(ledger), 0);
  EXPECT_TRUE(fs::exists(dir_ / "print" / "WEEK.TXT"));
  const SetFiles putBack = setFilesIn(dir_.path());

  signon.give("1\nY\nY\n0\n");  // member 1, who reports a job done
  ASSERT_TRUE(signon.shows(kStartedStart, 10)) << signon.screen();
  EXPECT_NE(signon.screen().find("THE DATA SET WAS PUT BACK OR MADE ANEW AT ANOTHER STATION"),
            std::string::npos)
      << signon.screen();
  EXPECT_EQ(setFilesIn(dir_.path()), putBack);
}

// A set made before the claim existed has no DATASET.LCK: the put-back makes
// it, as open as the folder whatever the umask, and a program that started
// without one finds the put-back at its next reply.
TEST_F(ClaimStations, APutBackMakesAMissingClaimFileAndIsFoundByTheProgramsStartedBefore) {
  fs::remove(dir_ / "DATASET.LCK");
  ::chmod(dir_.path().c_str(), 0775);
  Station crew(dir_.path(), {path("CREW")}, "");
  ASSERT_TRUE(crew.shows("WHAT DO YOU WISH TO DO", 10)) << crew.screen();
  EXPECT_EQ(crew.screen().find("CLAIM FILE"), std::string::npos) << crew.screen();
  EXPECT_FALSE(fs::exists(dir_ / "DATASET.LCK"));  // left as it was found

  const mode_t umaskBefore = ::umask(077);
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  ::umask(umaskBefore);
  EXPECT_EQ(endsSoon(setup), 0);
  struct stat st {};
  ASSERT_EQ(::lstat((dir_ / "DATASET.LCK").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  const SetFiles putBack = setFilesIn(dir_.path());

  crew.give("2\nNEW MEMBER\n");  // add a member to the roster it read
  ASSERT_TRUE(crew.shows(kStartedStart, 10)) << crew.screen();
  EXPECT_NE(crew.screen().find("THE DATA SET WAS PUT BACK"), std::string::npos) << crew.screen();
  EXPECT_EQ(setFilesIn(dir_.path()), putBack);
}

// A member removes DATASET.LCK while a put-back waits for a program at work
// with it: the put-back, once that program is done, finds the name no longer
// holds the file it waited on, makes the claim file again and takes it; a
// program that started meanwhile without a claim file finds the put-back at
// its next reply.
TEST_F(ClaimStations, AClaimFileRemovedWhileAPutBackWaitsIsMadeAgainAndClaimed) {
  std::optional<HeldLock> atWork(std::in_place, dir_ / "DATASET.LCK", F_RDLCK, 1, 1);
  ASSERT_TRUE(atWork->held());
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  ASSERT_TRUE(setup.shows("PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING", 10))
      << setup.screen();
  fs::remove(dir_ / "DATASET.LCK");
  Station signon(dir_.path(), {path("SIGNON")}, "");
  ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
  EXPECT_TRUE(setup.running());
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);

  atWork.reset();
  EXPECT_EQ(endsSoon(setup), 0);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "DATASET.LCK"));
  const SetFiles putBack = setFilesIn(dir_.path());
  EXPECT_EQ(stateOf(putBack, sets_), SetState::Copy);
  signon.give("1\nY\nY\n0\n");
  ASSERT_TRUE(signon.shows(kStartedStart, 10)) << signon.screen();
  EXPECT_NE(signon.screen().find("THE DATA SET WAS PUT BACK"), std::string::npos)
      << signon.screen();
  EXPECT_EQ(setFilesIn(dir_.path()), putBack);
}

// A waiting put-back says what it waits for and can be given up: by Ctrl-C,
// or after the seconds of --wait. Nothing has changed then.
TEST_F(ClaimStations, AWaitingPutBackIsGivenUpByCtrlCOrItsTimeOut) {
  HeldLock atWork(dir_ / "DATASET.LCK", F_RDLCK, 1, 1);  // a program in the middle of a step
  ASSERT_TRUE(atWork.held());
  struct Case {
    std::vector<std::string> args;
    bool interrupt;
  };
  for (const Case& c :
       {Case{{"--restore", "COPY"}, true}, Case{{"--restore", "COPY", "--wait", "1"}, false}}) {
    std::vector<std::string> args{path("SETUP")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Station setup(dir_.path(), args, "4711\n");
    ASSERT_TRUE(setup.shows("PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING", 10))
        << setup.screen();
    if (c.interrupt) setup.signal(SIGINT);
    EXPECT_EQ(endsSoon(setup), 1);
    EXPECT_NE(joined(setup.screen()).find("THE WAIT FOR THE PROGRAMS AT WORK WAS GIVEN UP"),
              std::string::npos)
        << setup.screen();
    EXPECT_NE(joined(setup.screen()).find("NOTHING HAS BEEN CHANGED"), std::string::npos);
    EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
    EXPECT_EQ(backups(), 0u);
  }

  // At SETUP's menu (choice 3) the same, and the menu comes back.
  fs::rename(dir_ / "COPY", dir_ / "BACKUP-2020-01-01-000000");
  Station setup(dir_.path(), {path("SETUP")}, "3\n4711\n1\nY\n");
  ASSERT_TRUE(setup.shows("PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING", 10))
      << setup.screen();
  setup.signal(SIGINT);
  ASSERT_TRUE(setup.shows("THE WAIT FOR THE PROGRAMS AT WORK WAS GIVEN UP", 10)) << setup.screen();
  EXPECT_TRUE(setup.shows("NOTHING HAS BEEN CHANGED.", 10)) << setup.screen();
  setup.give("\n4\n");  // the menu again, and back to the main menu
  EXPECT_TRUE(setup.shows(kStartedStart, 10)) << setup.screen();
  const size_t givenUp = setup.screen().find("GIVEN UP");
  EXPECT_NE(setup.screen().find("WHAT DO YOU WISH TO DO?", givenUp), std::string::npos)
      << setup.screen();
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
  EXPECT_EQ(backups(), 1u);  // the copy offered, still there
}

// Whatever stands as DATASET.LCK, the programs that need no put-back go on
// (saying once, on standard error, that the claim file cannot serve), and a
// put-back refuses with the reason, changing nothing and leaving it there.
TEST_F(ClaimStations, AClaimFileThatCannotServeIsNamedAndLeftAndNoPutBackGoesOnWithoutIt) {
  constexpr uid_t kOther = 4242, kUser = 4243;
  struct Case {
    const char* name;
    void (*plant)(const fs::path&);
    bool asAnotherUser;
    const char* why;  // in the put-back's refusal
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& f) { ::mkfifo(f.c_str(), 0666); }, false, "IT IS A FIFO"},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, false, "IT IS A FOLDER"},
      {"link",
       [](const fs::path& f) {
         writeText(f.parent_path() / "elsewhere", "");
         fs::create_symlink("elsewhere", f);
       },
       false, "IT IS A SYMBOLIC LINK"},
      {"read-only, another's",
       [](const fs::path& f) {
         writeText(f, "");
         ::chown(f.c_str(), kOther, kOther);
         ::chmod(f.c_str(), 0444);
       },
       true, "ITS MODE 0444 AND OWNER 4242 KEEP YOU FROM WRITING IT"},
      {"mode 0000, another's",
       [](const fs::path& f) {
         writeText(f, "");
         ::chown(f.c_str(), kOther, kOther);
         ::chmod(f.c_str(), 0000);
       },
       true, "ITS MODE 0000 AND OWNER 4242 KEEP YOU FROM WRITING IT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "DATASET.LCK");
    c.plant(dir_ / "DATASET.LCK");
    std::optional<uid_t> as;
    if (c.asAnotherUser) {
      // The folder shared with the group, as a sticky folder is.
      ::chmod(dir_.path().c_str(), 01777);
      for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
        if (entry.path().filename() != "DATASET.LCK") ::chmod(entry.path().c_str(), 0777);
      as = kUser;
    }
    Station signon(dir_.path(), {path("SIGNON")}, "", as);
    ASSERT_TRUE(signon.shows("WHAT IS YOUR IDENTIFICATION NUMBER", 10)) << signon.screen();
    if (!c.asAnotherUser) {
      EXPECT_NE(joined(signon.screen()).find(std::string("CANNOT SERVE: ") + c.why),
                std::string::npos)
          << signon.screen();
    }
    Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n", as);
    EXPECT_EQ(endsSoon(setup), 1);
    EXPECT_NE(joined(setup.screen()).find("THE DATA SET CANNOT BE CLAIMED"), std::string::npos)
        << setup.screen();
    EXPECT_NE(joined(setup.screen()).find(c.why), std::string::npos) << setup.screen();
    EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Old);
    EXPECT_EQ(backups(), 0u);
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "DATASET.LCK")));
  }
}

}  // namespace

namespace {

// PLANNER holds a member's record from its read to its rewrite, and where the
// member has no current job it says so holding it, at a question: a put-back
// waits until the record is let go, and PLANNER, coming back with its reply,
// is not held off by the waiting put-back (the two would wait for each other
// for ever).
TEST_F(ClaimStations, APutBackWaitsForAMemberRecordPlannerHoldsAndPlannerFinishesIt) {
  // Task 2, today Tuesday, member 1 (no current job) at slot 101 with job 3.
  Station planner(dir_.path(), {(binDir() / "PLANNER").string()}, "4711\n2\nN\n2\n1\n101\n3\nN\n");
  ASSERT_TRUE(planner.shows("return to sign-on and select a task", 10)) << planner.screen();
  const SetFiles before = setFilesIn(dir_.path());  // the slot placed, the record held
  Station setup(dir_.path(), {path("SETUP"), "--restore", "COPY"}, "4711\n");
  ASSERT_TRUE(setup.shows("A PROGRAM AT ANOTHER STATION HOLDS A FILE OF THE DATA SET", 10))
      << setup.screen();
  EXPECT_EQ(setFilesIn(dir_.path()), before);

  planner.give("\n");  // the record is let go, and PLANNER goes back to the menu
  EXPECT_EQ(endsSoon(setup), 0);
  EXPECT_EQ(stateOf(setFilesIn(dir_.path()), sets_), SetState::Copy);
  EXPECT_TRUE(planner.shows("MAIN MENU", 10)) << planner.screen();
}

}  // namespace
