// A folder whose file system has no record locks: every program stops at
// start-up with run-time error 73 naming the data file it tried, status 1, and
// changes nothing. NO_LOCKS_RUNNER starts a program with every lock call
// failing with the errno it is given.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/bad_input_data_set.h"
#include "support/programs_fixture.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

class NoRecordLocks : public ProgramSession, public ::testing::WithParamInterface<const char*> {
 protected:
  // The program with every lock call failing with `err`.
  SessionResult runWithoutLocks(const std::string& program, const std::string& err) {
    // Through a shell, so that the replies after the line are there to be
    // left unread.
    const std::string line =
        "exec '" NO_LOCKS_RUNNER "' " + err + " '" + (binDir() / program).string() + "'\n";
    return runSession("/bin/sh", dir_.path(), line + "1\n2\n");
  }
};

TEST_P(NoRecordLocks, EveryProgramStopsAtStartUpAndChangesNothing) {
  makeSample();
  const auto before = bad_input::readFiles(dir_.path());
  for (const char* err : {"ENOLCK", "EINVAL", "ENOSYS"}) {
    SCOPED_TRACE(err);
    SessionResult r = runWithoutLocks(GetParam(), err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "?NO RECORD LOCKS ON THIS FILE SYSTEM (ERROR 73) IN DATA4\n");
    EXPECT_EQ(r.screen, "");
    EXPECT_EQ(bad_input::readFiles(dir_.path()), before);
  }
}

// The probe takes the first data file in place that is a file: a missing
// DATA4, or a FIFO in its place (which must not hold the probe's open), is
// the next one's turn.
TEST_P(NoRecordLocks, AMissingFirstFileHandsTheProbeToTheNext) {
  makeSample();
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO as DATA4" : "no DATA4");
    std::filesystem::remove(dir_ / "DATA4");
    if (fifo) {
      ASSERT_EQ(mkfifo((dir_ / "DATA4").c_str(), 0600), 0);
    }
    SessionResult r = runWithoutLocks(GetParam(), "ENOLCK");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "?NO RECORD LOCKS ON THIS FILE SYSTEM (ERROR 73) IN DATA3\n");
  }
}

TEST_P(NoRecordLocks, AFolderWithoutADataSetHasNothingToProbe) {
  SessionResult r = runWithoutLocks(GetParam(), "ENOLCK");
  EXPECT_EQ(r.errors.find("ERROR 73"), std::string::npos) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, NoRecordLocks,
                         ::testing::Values("START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES",
                                           "SETUP"));

}  // namespace
}  // namespace testing_support
