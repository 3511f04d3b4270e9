#pragma once
// A folder for scripted sessions with the stand-in programs: copies of the five
// stand-ins beside a START that says it started and shows the rest of its
// input, so that every chain back to the menu is visible on the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace testing_support {

inline const std::string kStartedStart = "STARTED START\n";

class SiblingSession : public ::testing::Test {
 protected:
  SiblingSession() {
    for (const char* name : {"SIGNON", "LEDGER", "CREW", "DUTIES", "SETUP"})
      std::filesystem::copy_file(binDir() / name, dir_ / name);
    writeText(dir_ / "START", "#!/bin/sh\necho STARTED START\ncat\n");
    std::filesystem::permissions(dir_ / "START", std::filesystem::perms::owner_all);
  }

  SessionResult run(const std::string& program, const std::string& input) {
    return runSession(dir_ / program, dir_.path(), input);
  }

  // SETUP --sample, through a shell since the runner passes no arguments.
  SessionResult runSample() { return runSession("/bin/sh", dir_.path(), "./SETUP --sample\n"); }

  void makeSample() { ASSERT_EQ(runSample().status, 0); }

  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  TempDir dir_;
};

// How often `part` occurs in `text`.
inline size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace testing_support
