// A disk that fails under a program: reading a folder (the listing of copies,
// the search for a crashed save's leftovers) or flushing a file or folder to
// disk fails with EIO on every try. Each program that meets it stops with the
// one-line report, status 1: never "terminate called" (signal 6), never a
// success it did not have.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafiles/data_files.h"
#include "support/programs_fixture.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

class FailingDisk : public ProgramSession {
 protected:
  // The data set's files, byte for byte.
  std::vector<Bytes> dataSet() {
    std::vector<Bytes> files;
    for (const std::string& name : df::keptFileNames())
      files.push_back(std::filesystem::exists(dir_ / name) ? readBytes(dir_ / name) : Bytes{});
    return files;
  }
  SessionResult runFailing(const std::string& call, const std::string& line) {
    // The security number a put-back asks for first.
    return runCommand("echo 4711 | '" FAILING_SYSCALL_RUNNER "' " + call + " EIO " + line);
  }
};

TEST_F(FailingDisk, EveryWriterStopsWithTheOneLineReport) {
  makeSample();
  ASSERT_EQ(runCommand("./SETUP --backup").status, 0);
  std::string copy;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    if (entry.is_directory()) copy = entry.path().filename().string();
  std::filesystem::create_directory(dir_ / "out");
  ASSERT_EQ(runCommand("./LEDGER --export out").status, 0);  // replaced from now on
  const std::vector<Bytes> before = dataSet();
  // A backup in a second of its own reads no folder; every other run here
  // reads one (a put-back and a save look for a crashed save's leftovers).
  const struct {
    const char* call;
    std::string program, arguments;
  } runs[] = {{"getdents64", "SETUP", "--restore " + copy},
              {"getdents64", "LEDGER", "--export out"},
              {"fsync", "SETUP", "--backup"},
              {"fsync", "SETUP", "--restore " + copy},
              {"fsync", "LEDGER", "--export out"}};
  for (const auto& [call, program, arguments] : runs) {
    SCOPED_TRACE(std::string(call) + ": " + program + " " + arguments);
    SessionResult r = runFailing(call, "'" + (dir_ / program).string() + "' " + arguments);
    EXPECT_EQ(dataSet(), before);
    // A put-back whose kept copy finds its name free reads no folder at all:
    // it may succeed, and then says nothing on standard error.
    if (std::string(call) == "getdents64" && program == "SETUP" && r.status == 0) {
      EXPECT_EQ(r.errors, "");
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.errors;
    // The screen's own words first where it has any, then the one report.
    EXPECT_EQ(occurrences(r.errors, "?DEVICE I/O ERROR (ERROR 57) IN "), 1u) << r.errors;
    EXPECT_EQ(occurrences(r.errors, "?"), 1u) << r.errors;
  }
}

}  // namespace
}  // namespace testing_support
