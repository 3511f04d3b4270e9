// Every program's command line: --help and --version answer with one line on
// standard output and status 0, anything else gets one usage line on standard
// error and status 2, and none of them opens the data set or chains.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace testing_support {
namespace {

const char* const kPrograms[] = {"START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"};

// The program run through a shell, since the session runner passes no arguments.
SessionResult runWith(const TempDir& dir, const std::string& program, const std::string& args) {
  return runSession("/bin/sh", dir.path(),
                    "'" + (binDir() / program).string() + "' " + args + "\n");
}

bool isOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

class CommandLine : public ::testing::TestWithParam<const char*> {
 protected:
  // Nothing may be written into the folder: a command line answered at once
  // never opens or makes a data file.
  void TearDown() override { EXPECT_TRUE(std::filesystem::is_empty(dir_.path())); }
  TempDir dir_;
};

TEST_P(CommandLine, HelpIsOneLineOfUsageAndPurpose) {
  const std::string program = GetParam();
  SessionResult r = runWith(dir_, program, "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(isOneLine(r.screen)) << r.screen;
  EXPECT_EQ(r.screen.rfind("usage: " + program + " [", 0), 0u) << r.screen;
  EXPECT_NE(r.screen.find("--help | --version]: "), std::string::npos) << r.screen;
  EXPECT_EQ(r.errors, "");
}

TEST_P(CommandLine, VersionIsTheProjectVersion) {
  const std::string program = GetParam();
  SessionResult r = runWith(dir_, program, "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen, program + " (jobshare) " + JOBSHARE_VERSION + "\n");
  EXPECT_EQ(r.errors, "");
}

TEST_P(CommandLine, AnythingElseGetsUsageOnStandardErrorAndStatus2) {
  const std::string program = GetParam();
  for (const char* args :
       {"-h", "--HELP", "help", "--help extra", "--version 2", "''", "--", "--sample FOLDER"}) {
    SCOPED_TRACE(args);
    SessionResult r = runWith(dir_, program, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.screen, "");
    EXPECT_TRUE(isOneLine(r.errors)) << r.errors;
    EXPECT_EQ(r.errors.rfind("usage: " + program + " [", 0), 0u) << r.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine, ::testing::ValuesIn(kPrograms));

TEST(CommandLineForms, UsageListsAProgramsOwnForms) {
  TempDir dir;
  EXPECT_EQ(runWith(dir, "SETUP", "-x").errors,
            "usage: SETUP [--sample | --backup | --restore FOLDER | --help | --version]\n");
  EXPECT_EQ(runWith(dir, "LEDGER", "-x").errors,
            "usage: LEDGER [--export FOLDER | --help | --version]\n");
  EXPECT_EQ(runWith(dir, "START", "-x").errors, "usage: START [--help | --version]\n");
}

}  // namespace
}  // namespace testing_support
