// A folder whose file system has no record locks: every program stops at
// start-up with run-time error 73 naming the data file it tried, status 1, and
// changes nothing. NO_LOCKS_RUNNER starts a program with every lock call
// failing with the errno it is given.
#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_P(NoRecordLocks, AFolderWithoutADataSetHasNothingToProbe) {
  SessionResult r = runWithoutLocks(GetParam(), "ENOLCK");
  EXPECT_EQ(r.errors.find("ERROR 73"), std::string::npos) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, NoRecordLocks,
                         ::testing::Values("START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES",
                                           "SETUP"));

}  // namespace
}  // namespace testing_support
