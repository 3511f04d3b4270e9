// A record file of the shared folder that is not a regular file (a FIFO,
// which held the open or the first read for ever; a link to /dev/zero, read
// without end; a folder) is refused at once with a report naming it, and the
// program stops.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

class HostileRecordFiles : public ProgramSession {};

TEST_F(HostileRecordFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
  makeSample();
  const struct {
    const char* name;
    void (*put)(const fs::path& at);
  } intruders[] = {
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
  };
  for (const char* file : {"DATA4", "JOBS2", "COUNTER5", "RECORDS1"}) {
    const Bytes kept = readBytes(dir_ / file);
    for (const auto& intruder : intruders) {
      SCOPED_TRACE(std::string(file) + " is " + intruder.name);
      fs::remove(dir_ / file);
      intruder.put(dir_ / file);
      SessionResult r = runSession(dir_ / "LEDGER", dir_.path(), "1\n\n0\n", 10);
      EXPECT_EQ(r.status, 1) << r.screen;
      EXPECT_NE(r.errors.find("?PATH/FILE ACCESS ERROR (ERROR 75) IN " + std::string(file)),
                std::string::npos)
          << r.errors;
      fs::remove_all(dir_ / file);
    }
    writeBytes(dir_ / file, kept);
  }
}

}  // namespace
