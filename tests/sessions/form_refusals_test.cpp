// The forms without a dialogue, as a cron job or a script runs them: a
// refusal goes to standard error with its reason, and a wrong form adds the
// usage line and status 2; standard output keeps only what the form did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace testing_support {
namespace {

const std::string kSetupUsage =
    "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER |\n"
    "              --help | --version]\n";

SessionResult runIn(const TempDir& dir, const std::string& command) {
  return runSession("/bin/sh", dir.path(), "cd '" + dir.path().string() + "' && " + command + "\n");
}

std::string program(const std::string& name) {
  return "'" + (binDir() / name).string() + "'";
}

TEST(FormRefusals, AKeepThatIsNoCountIsAWrongFormOnStandardError) {
  for (const char* keep : {"0", "-1", "seven", "1.5", "''", "0007x"}) {
    SCOPED_TRACE(keep);
    TempDir dir;
    SessionResult r = runIn(dir, program("SETUP") + " --backup --keep " + keep + " </dev/null");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.screen, "");
    EXPECT_EQ(
        r.errors,
        "NO GOOD - --keep TAKES A WHOLE NUMBER FROM 1 UP. NOTHING HAS BEEN DONE.\n" + kSetupUsage);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(FormRefusals, EachRefusalNamesItsReasonOnStandardErrorAndStatus1) {
  struct Case {
    const char* command;  // in a folder without a data set
    const char* errors;
  };
  const Case cases[] = {
      {"DUTIES --share-out --dry-run",
       "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER: THERE IS NOTHING TO SHARE OUT.\n"},
      {"SETUP --backup", "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER TO KEEP A COPY OF.\n"},
      {"LEDGER --export .",
       "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER; NOTHING HAS BEEN WRITTEN.\n"},
      {"CREW --away 1",
       "NO GOOD - THERE IS NO DATA SET IN THIS FOLDER; NOTHING HAS BEEN CHANGED.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir dir;
    SessionResult r =
        runIn(dir, std::string("'") + binDir().string() + "'/" + c.command + " </dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.screen, "");
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace testing_support
