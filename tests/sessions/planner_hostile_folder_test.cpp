// PLANNER in a folder that others share and may leave anything in: a DATA3 or
// PLANNER.CFG that is a device, a FIFO, a folder or far too large is refused
// with a report naming it, at once; and a DATA3 that this user cannot replace
// stops the run before the task menu, with nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

namespace fs = std::filesystem;

const std::string kArrangeWednesday = "4711\n1\n3\n2\n0\n0\n";
const std::string kNoSetting = "NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER\n";

struct Intruder {
  const char* name;
  const char* file;
  void (*put)(const fs::path& at);
  const char* errors;  // for DATA3; PLANNER.CFG gets the message on the screen
};

void linkToZeros(const fs::path& at) {
  fs::create_symlink("/dev/zero", at);
}
void fifo(const fs::path& at) {
  mkfifo(at.c_str(), 0600);
}
void folder(const fs::path& at) {
  fs::create_directory(at);
}
void tooLarge(const fs::path& at) {
  writeText(at, std::string(64 * 1024 + 1, ' '));
}

class PlannerHostileFolder : public PlannerSession,
                             public ::testing::WithParamInterface<Intruder> {};

TEST_P(PlannerHostileFolder, WhatIsNotASmallRegularFileIsRefusedAtOnce) {
  const Intruder& intruder = GetParam();
  fs::remove(dir_ / intruder.file);
  intruder.put(dir_ / intruder.file);
  const Bytes calendar = bytes("DATA4");
  SessionResult r = run(kArrangeWednesday, 10);
  EXPECT_EQ(r.status, 1) << r.errors;
  if (std::string(intruder.file) == "DATA3") {
    EXPECT_EQ(r.errors, intruder.errors);
    EXPECT_EQ(r.screen, kSecurityQuestion + "\f\n");
  } else {
    EXPECT_EQ(r.screen, kNoSetting);
  }
  EXPECT_EQ(bytes("DATA4"), calendar);
}

const char kAccess[] = "?PATH/FILE ACCESS ERROR (ERROR 75) IN DATA3\n";
INSTANTIATE_TEST_SUITE_P(
    Files, PlannerHostileFolder,
    ::testing::Values(Intruder{"DATA3LinkedToDevZero", "DATA3", linkToZeros, kAccess},
                      Intruder{"DATA3AFifo", "DATA3", fifo, kAccess},
                      Intruder{"DATA3AFolder", "DATA3", folder, kAccess},
                      Intruder{"DATA3TooLarge", "DATA3", tooLarge,
                               "?DAMAGED FILE (ERROR 72) IN DATA3\n"},
                      Intruder{"SettingLinkedToDevZero", "PLANNER.CFG", linkToZeros, ""},
                      Intruder{"SettingAFifo", "PLANNER.CFG", fifo, ""},
                      Intruder{"SettingTooLarge", "PLANNER.CFG", tooLarge, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// Where DATA3 cannot be replaced by the user running PLANNER: root runs it as
// nobody, any other user as itself where the case can be made.
class PlannerCannotSave : public PlannerSession {
 protected:
  void SetUp() override {
    PlannerSession::SetUp();
    // Every data file writable for every user, the programs runnable by all.
    for (const char* program : {"PLANNER", "START", "LEDGER"})
      fs::permissions(dir_ / program, fs::perms(0755));
    for (const char* data : {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1", "PLANNER.CFG"})
      fs::permissions(dir_ / data, fs::perms(0666));
    const std::string user =
        geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    writeText(dir_ / "as-user.sh", "#!/bin/sh\nexec " + user + "./PLANNER\n");
    fs::permissions(dir_ / "as-user.sh", fs::perms::owner_all);
  }
  void expectStoppedBeforeTheTaskMenu() {
    const Bytes calendar = bytes("DATA4");
    const std::string totals = file("DATA3");
    SessionResult r = runSession(dir_ / "as-user.sh", dir_.path(), kArrangeWednesday);
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_EQ(r.errors, "?PATH/FILE ACCESS ERROR (ERROR 75) IN DATA3\n");
    EXPECT_EQ(r.screen, kSecurityQuestion + "\f\n");
    EXPECT_EQ(bytes("DATA4"), calendar);
    EXPECT_EQ(file("DATA3"), totals);
  }
};

TEST_F(PlannerCannotSave, AFolderNotWritableStopsTheRunBeforeTheTaskMenu) {
  fs::permissions(dir_.path(), geteuid() == 0 ? fs::perms(0755) : fs::perms(0555));
  expectStoppedBeforeTheTaskMenu();
  fs::permissions(dir_.path(), fs::perms(0700));
}

TEST_F(PlannerCannotSave, ADATA3NotWritableStopsTheRunBeforeTheTaskMenu) {
  fs::permissions(dir_.path(), fs::perms(0777));
  fs::permissions(dir_ / "DATA3", fs::perms(0444));
  expectStoppedBeforeTheTaskMenu();
}

TEST_F(PlannerCannotSave, AnotherUsersDATA3InAStickyFolderStopsTheRunBeforeTheTaskMenu) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a DATA3 of another user";
  fs::permissions(dir_.path(), fs::perms(01777));
  fs::permissions(dir_ / "DATA3", fs::perms(0666));
  expectStoppedBeforeTheTaskMenu();
}

// And where the user may, nothing changes: the run goes on as always.
TEST_F(PlannerCannotSave, AWritableFolderAndDATA3LetTheRunGoOn) {
  fs::permissions(dir_.path(), fs::perms(0777));
  fs::permissions(dir_ / "DATA3", fs::perms(0666));
  SessionResult r = runSession(dir_ / "as-user.sh", dir_.path(), kArrangeWednesday);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(r.screen.starts_with(upToTheTaskMenu())) << r.screen;
  EXPECT_TRUE(r.screen.ends_with(kStartedStart)) << r.screen;
}

}  // namespace
