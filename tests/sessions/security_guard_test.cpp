// The security number guards SETUP's replacing choices and DUTIES' share-out
// as it guards PLANNER: a setting whose form is whole but which libcrypt
// refuses when it hashes (its parameters damaged) guards the data set still,
// and no reply gets through it.
#include <gtest/gtest.h>

#include <map>

#include "support/programs_fixture.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// yescrypt with parameters only the hash finds damaged.
const std::string kRefusedSetting =
    "security = $y$zzz$Ja6fwY4NeSpSfKR5efleR0$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.remIA\n";

class SecurityGuard : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    SessionResult r = runCommand("./SETUP --backup");
    ASSERT_EQ(r.status, 0) << r.errors;
    copy_ = copiesIn(dir_.path()).at(0).filename().string();
    ASSERT_EQ(run("CREW", "2\nMALLORY\n\n3\n").status, 0);  // the set differs from its copy
    writeText(dir_ / "PLANNER.CFG", kRefusedSetting);
  }
  std::map<std::string, Bytes> files() {
    std::map<std::string, Bytes> files;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.is_regular_file()) files[entry.path().filename()] = readBytes(entry.path());
    return files;
  }
  std::string copy_;
};

TEST_F(SecurityGuard, ASettingOnlyTheHashRefusesLetsNoNumberThrough) {
  const auto before = files();
  struct Case {
    const char* what;
    std::string program;
    std::string input;
    int status;
  };
  const Case cases[] = {
      {"a new data set", "SETUP", "1\n1234\n\n4\n", 0},
      {"a put-back from the menu", "SETUP", "3\n1234\n\n4\n", 0},
      {"a put-back from the command line", "/bin/sh",
       "echo 1234 | ./SETUP --restore " + copy_ + "\n", 1},
      {"the share-out", "DUTIES", "5\n1234\nY\n\n3\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path program = c.program.starts_with("/") ? fs::path(c.program) : dir_ / c.program;
    SessionResult r = runSession(program, dir_.path(), c.input);
    EXPECT_EQ(r.status, c.status) << r.screen << r.errors;
    EXPECT_NE((r.screen + r.errors).find("PLANNER.CFG"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("GOING ON WITHOUT ONE"), std::string::npos) << r.screen;
    EXPECT_EQ(files(), before);
    EXPECT_EQ(copiesIn(dir_.path()).size(), 1u);
  }
}

}  // namespace
