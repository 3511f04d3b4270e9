// Every program's command line: --help and --version answer on standard
// output with status 0, anything else gets the usage on standard error and
// status 2, every line within 80 columns, and none of them opens the data set
// or chains.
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

// Whole lines of at most 80 columns, the first starting "usage: NAME [".
void expectUsage(const std::string& text, const std::string& name) {
  EXPECT_EQ(text.rfind("usage: " + name + " [", 0), 0u) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  }
}

class CommandLine : public ::testing::TestWithParam<const char*> {
 protected:
  // Nothing may be written into the folder: a command line answered at once
  // never opens or makes a data file.
  void TearDown() override { EXPECT_TRUE(std::filesystem::is_empty(dir_.path())); }
  TempDir dir_;
};

TEST_P(CommandLine, HelpIsTheUsageAndPurposeWithin80Columns) {
  const std::string program = GetParam();
  SessionResult r = runWith(dir_, program, "--help");
  EXPECT_EQ(r.status, 0);
  expectUsage(r.screen, program);
  EXPECT_NE(r.screen.find("--version]:"), std::string::npos) << r.screen;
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
    expectUsage(r.errors, program);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLine, ::testing::ValuesIn(kPrograms));

// `jobshare` is a link to START, which speaks by that name.
TEST(CommandLineForms, StartedAsJobshareItSaysJobshare) {
  TempDir dir;
  std::filesystem::create_symlink(binDir() / "START", dir.path() / "jobshare");
  const auto run = [&](const std::string& args) {
    return runSession("/bin/sh", dir.path(),
                      "'" + (dir.path() / "jobshare").string() + "' " + args + "\n");
  };
  EXPECT_EQ(run("--help").screen,
            "usage: jobshare [--help | --version]: the job sharing system's main menu\n");
  EXPECT_EQ(run("--version").screen, std::string("jobshare ") + JOBSHARE_VERSION + "\n");
  SessionResult wrong = run("-x");
  EXPECT_EQ(wrong.errors, "usage: jobshare [--help | --version]\n");
  EXPECT_EQ(wrong.status, 2);
}

TEST(CommandLineForms, UsageListsAProgramsOwnForms) {
  TempDir dir;
  EXPECT_EQ(runWith(dir, "SETUP", "-x").errors,
            "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER |\n"
            "              --restore FOLDER --wait SECONDS | --help | --version]\n");
  EXPECT_EQ(runWith(dir, "LEDGER", "-x").errors,
            "usage: LEDGER [--export FOLDER | --export FOLDER --member N |\n"
            "               --export FOLDER --remind HH:MM |\n"
            "               --export FOLDER --member N --remind HH:MM |\n"
            "               --take-back MEMBER WHEN | --help | --version]\n");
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
  // A word of a form that is not the one typed is no operand: the usage, status 2.
  for (const std::vector<const char*>& argv :
       {std::vector<const char*>{"LEDGER", "--export", "out", "--membre", "3"},
        std::vector<const char*>{"LEDGER", "--export", "out", "3", "--member"}}) {
    rt::Command command = rt::readCommandLine(line, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.form, nullptr) << argv[3];
    EXPECT_EQ(command.answered, 2) << argv[3];
  }
  EXPECT_EQ(rt::usageText(line, "LEDGER"),
            "usage: LEDGER [--export FOLDER | --export FOLDER --member N | --help |\n"
            "               --version]");
}

// A usage too wide for a line goes on under the first form, never parting one.
TEST(CommandLineForms, AWideUsageWrapsBetweenForms) {
  const std::vector<rt::CommandForm> forms = {{"--sample", {}, nullptr},
                                              {"--backup", {}, nullptr},
                                              {"--backup", {"--keep", "N"}, nullptr},
                                              {"--restore", {"FOLDER"}, nullptr}};
  const rt::CommandLine line{"SETUP", "makes a new data set, or keeps or puts back a copy", forms};
  EXPECT_EQ(rt::usageText(line, "SETUP"),
            "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER |\n"
            "              --help | --version]");
  EXPECT_EQ(rt::helpText(line, "SETUP"),
            "usage: SETUP [--sample | --backup | --backup --keep N | --restore FOLDER |\n"
            "              --help | --version]: makes a new data set, or keeps or puts back a\n"
            "              copy");
}

}  // namespace
}  // namespace testing_support
