// A program started with a standard stream closed (from cron, or a careless
// script) must not take a data file for its screen: every data file stays as
// it was, whichever program runs and whichever stream is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const char* const kPrograms[] = {"START", "PLANNER", "SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"};

struct Script {
  const char* program;
  const char* input;  // a session that reads and leaves through START's menu
};

class ClosedStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kPrograms) fs::copy_file(binDir() / name, dir_ / name);
    ASSERT_EQ(runSession("/bin/sh", dir_.path(), "./SETUP --sample\n").status, 0);
  }
  std::map<std::string, std::string> dataFiles() const {
    std::map<std::string, std::string> files;
    for (const char* name : {"DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1", "PLANNER.CFG"})
      files[name] = readText(dir_ / name);
    return files;
  }
  TempDir dir_;
};

TEST_F(ClosedStreams, NoDataFileTakesTheScreensPlace) {
  const Script runs[] = {{"START", "5\n4711\n1\n0\n7\n"}, {"PLANNER", "4711\n2\nN\n1\n-1\n7\n"},
                         {"SIGNON", "1\nN\n0\n7\n"},      {"LEDGER", "0\n7\n"},
                         {"CREW", "1\n\n3\n7\n"},         {"DUTIES", "1\n\n3\n7\n"}};
  const auto before = dataFiles();
  for (const Script& run : runs) {
    for (const char* closing : {">&-", "2>&-", "<&-", ">&- 2>&-"}) {
      const std::string how = std::string(run.program) + " " + closing;
      SCOPED_TRACE(how);
      writeText(dir_ / "run.sh",
                std::string("#!/bin/sh\nexec ./") + run.program + " " + closing + "\n");
      fs::permissions(dir_ / "run.sh", fs::perms::owner_all);
      SessionResult r = runSession(dir_ / "run.sh", dir_.path(), run.input);
      EXPECT_LT(r.status, 128) << r.errors;
      for (const auto& [name, content] : dataFiles())
        EXPECT_TRUE(content == before.at(name)) << name << " changed";
    }
  }
}

}  // namespace
