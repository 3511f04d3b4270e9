// The forms without a dialogue, as a cron job or a script runs them: a
// refusal goes to standard error with its reason, and a wrong form adds the
// usage line and status 2; standard output keeps only what the form did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace testing_support {
namespace {

// Compared whole with standard error, so the line break and the spaces that indent the second line
// count as much as the words.
const std::string kSetupUsage =
    "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER |\n"
    "              --restore FOLDER --wait SECONDS | --help | --version]\n";

// The && keeps the command from running in some other folder when the cd fails.
SessionResult runIn(const TempDir& dir, const std::string& command) {
  return runSession("/bin/sh", dir.path(), "cd '" + dir.path().string() + "' && " + command + "\n");
}

std::string program(const std::string& name) {
  return "'" + (binDir() / name).string() + "'";
}

TEST(FormRefusals, ACountThatIsNoCountIsAWrongFormOnStandardError) {
  const std::string keep =
      "NO GOOD - --keep TAKES A WHOLE NUMBER FROM 1 UP. NOTHING HAS BEEN DONE.\n";
  const std::string wait =
      "NO GOOD - --wait TAKES A WHOLE NUMBER OF SECONDS FROM 1 UP. NOTHING HAS BEEN DONE.\n";
  struct Case {
    std::string form;
    // Refers to keep or wait above instead of copying them, so both must outlive the table.
    const std::string& reason;
  };
  // The quoted '' reaches SETUP as an empty argument, not a missing one, and 0007x must fail
  // although it starts with digits that read as 7. No folder COPY exists here, so the wait cases
  // also show that the count is refused before the missing copy is reported.
  const Case cases[] = {
      {"--backup --keep 0", keep},       {"--backup --keep -1", keep},
      {"--backup --keep seven", keep},   {"--backup --keep 1.5", keep},
      {"--backup --keep ''", keep},      {"--backup --keep 0007x", keep},
      {"--restore COPY --wait 0", wait}, {"--restore COPY --wait ten", wait},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    TempDir dir;
    SessionResult r = runIn(dir, program("SETUP") + " " + c.form + " </dev/null");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.screen, "");
    EXPECT_EQ(r.errors, c.reason + kSetupUsage);
    // A new folder for each case lets this catch anything a refused run leaves behind, hidden
    // names included.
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
    // The quotes close after the folder, unlike in program(), because c.command carries arguments:
    // the shell must still split "SETUP --backup" into two words.
    SessionResult r =
        runIn(dir, std::string("'") + binDir().string() + "'/" + c.command + " </dev/null");
    // The form itself is right here, so the status is 1, not 2, and the exact match below leaves
    // no room for a usage line.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.screen, "");
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

}  // namespace
}  // namespace testing_support
