#pragma once
// A folder for scripted sessions with SIGNON, LEDGER, CREW, DUTIES and SETUP:
// copies of the five beside a fake START that says it started and shows the rest of its
// input, so that every chain back to the menu is visible on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/record_bytes.h"
#include "support/test_support.h"

namespace testing_support {

inline const std::string kStartedStart = "STARTED START\n";

class ProgramSession : public ::testing::Test {
 protected:
  ProgramSession() {
    for (const char* name : {"SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"})
      std::filesystem::copy_file(binDir() / name, dir_ / name);
    writeText(dir_ / "START", "#!/bin/sh\necho STARTED START\ncat\n");
    std::filesystem::permissions(dir_ / "START", std::filesystem::perms::owner_all);
  }

  SessionResult run(const std::string& program, const std::string& input) {
    return runSession(dir_ / program, dir_.path(), input);
  }

  // A command line run by a shell in the folder, since the runner passes no
  // arguments: "./SETUP --backup".
  SessionResult runCommand(const std::string& line) {
    return runSession("/bin/sh", dir_.path(), line + "\n");
  }
  // A tool of the tests' own, whose lines are no screen of ours.
  SessionResult runTool(const std::string& line) {
    return runSession("/bin/sh", dir_.path(), line + "\n", 120, false);
  }
  SessionResult runSample() { return runCommand("./SETUP --sample"); }

  void makeSample() { ASSERT_EQ(runSample().status, 0); }

  // Member record `person` of RECORDS1, and the same put in its place.
  Bytes member(size_t person) { return recordOf(readBytes(dir_ / "RECORDS1"), 131, person); }
  void setMember(size_t person, const Bytes& record) {
    Bytes all = readBytes(dir_ / "RECORDS1");
    std::copy(record.begin(), record.end(), all.begin() + static_cast<long>((person - 1) * 131));
    writeBytes(dir_ / "RECORDS1", all);
  }

  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  TempDir dir_;
};

// The records these programs write, spelt out byte by byte.
inline const Bytes kBlankSlot{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};

// A new member: blanks in opaque fields 1 and 2, the name in field 3, blanks in
// field 4, current job 1 at 0, eleven entries of job 1 at 32767.
inline Bytes newMember(const std::string& name) {
  Bytes record = padded("", 10);
  Bytes nameField = padded(name, 43);
  record.insert(record.end(), nameField.begin(), nameField.end());
  record.resize(83, ' ');
  record.insert(record.end(), {0x01, 0x00, 0x00, 0x00});
  Bytes entries = repeated({0x01, 0x00, 0xFF, 0x7F}, 11);
  record.insert(record.end(), entries.begin(), entries.end());
  return record;
}

// BEA's record as PLANNER leaves it with current job 2 at slot 101 and jobs 3
// at 102 and 4 at 103 in her schedule list; opaque bytes that are not blanks.
inline Bytes beaWithTuesdaysJobs() {
  Bytes record = newMember("BEA");
  record[0] = 0x12;
  record[82] = 0x34;
  const Bytes tail{0x02, 0x00, 0x65, 0x00, 0x03, 0x00, 0x66, 0x00, 0x04, 0x00, 0x67, 0x00};
  std::copy(tail.begin(), tail.end(), record.begin() + 83);
  return record;
}

// The copies of the data set in a folder (BACKUP-...), newest first.
inline std::vector<std::filesystem::path> copiesIn(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> copies;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("BACKUP-")) copies.push_back(entry.path());
  std::sort(copies.rbegin(), copies.rend());
  return copies;
}

}  // namespace testing_support
