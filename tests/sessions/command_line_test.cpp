// Every program's command line: --help and --version answer with one line on
// standard output and status 0, anything else gets one usage line on standard
// error and status 2, and none of them opens the data set or chains.
#include "runtime/program/command_line.h"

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
            "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER | --help | "
            "--version]\n");
  EXPECT_EQ(runWith(dir, "LEDGER", "-x").errors,
            "usage: LEDGER [--export FOLDER | --help | --version]\n");
  EXPECT_EQ(runWith(dir, "START", "-x").errors, "usage: START [--help | --version]\n");
}

// Forms that share an option are told apart by their words, and a run is
// given only the operands that are not words.
TEST(CommandLineForms, WordsTellFormsWithOneOptionApart) {
  const std::vector<rt::CommandForm> forms = {{"--export", {"FOLDER"}, nullptr},
                                              {"--export", {"FOLDER", "--member", "N"}, nullptr}};
  const rt::CommandLine line{"LEDGER", "shows", forms};
  struct Case {
    std::vector<const char*> argv;
    size_t form;  // its place in the line's forms
    rt::Operands operands;
  };
  const Case cases[] = {
      {{"LEDGER", "--export", "out"}, 0, {"out"}},
      {{"LEDGER", "--export", "out", "--member", "3"}, 1, {"out", "3"}},
  };
  for (const Case& c : cases) {
    rt::Command command = rt::readCommandLine(line, static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_NE(command.form, nullptr);
    EXPECT_EQ(command.form, &line.forms[c.form]);
    EXPECT_EQ(command.operands, c.operands);
    EXPECT_FALSE(command.answered);
  }
  EXPECT_EQ(rt::usageLine(line),
            "usage: LEDGER [--export FOLDER | --export FOLDER --member N | "
            "--help | --version]");
}

}  // namespace
}  // namespace testing_support
