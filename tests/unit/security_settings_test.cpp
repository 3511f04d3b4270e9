// Reading the security setting from PLANNER.CFG: its form is told without
// hashing, and a PLANNER run hashes once, to check the reply (a slow hash
// costs tens of milliseconds).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datafiles/data_set_builder.h"
#include "datafiles/security_setting.h"
#include "programs/planner/calendar_run.h"
#include "runtime/terminal/console.h"
#include "support/test_support.h"

namespace {

using testing_support::Chained;
using testing_support::FakeEnv;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::writeText;

class SecuritySettings : public ::testing::Test {
 protected:
  std::optional<std::string> read(const std::string& text) {
    writeText(path(), text);
    return df::readSecurityHash(path().string());
  }
  std::filesystem::path path() const { return dir_ / "PLANNER.CFG"; }

  TempDir dir_;
  const std::string hash4711_ = df::makeSecurityHash(4711);
  const std::string hash1234_ = df::makeSecurityHash(1234);
};

TEST_F(SecuritySettings, LinesEndedByCarriageReturnAndLineFeedAreRead) {
  const std::optional<std::string> hash =
      read("# written on another system\r\n\r\n  security = " + hash4711_ + " \r\nname = x\r\n");
  ASSERT_TRUE(hash);
  EXPECT_EQ(*hash, hash4711_);
  EXPECT_EQ(df::checkSecurityNumber(*hash, 4711), df::SecurityCheck::Matches);
}

TEST_F(SecuritySettings, OfTwoSecurityLinesTheLastCounts) {
  const std::optional<std::string> hash =
      read("security = " + hash4711_ + "\nsecurity=" + hash1234_);  // no line end at the end
  ASSERT_TRUE(hash);
  EXPECT_EQ(df::checkSecurityNumber(*hash, 1234), df::SecurityCheck::Matches);
  EXPECT_EQ(df::checkSecurityNumber(*hash, 4711), df::SecurityCheck::DoesNotMatch);
  EXPECT_FALSE(read("security = " + hash4711_ + "\nsecurity = 4711\n")) << "a broken last line";
}

TEST_F(SecuritySettings, AFolderInPlaceOfTheFileIsNoSetting) {
  std::filesystem::create_directory(path());
  EXPECT_FALSE(df::readSecurityHash(path().string()));
}

int hashes = 0;
df::PhraseHasher realHasher = nullptr;

std::optional<std::string> countingHasher(const std::string& phrase, const std::string& setting) {
  ++hashes;
  return realHasher(phrase, setting);
}

// Counts every hash made while it lives.
class HashesCounted : public SecuritySettings {
 protected:
  HashesCounted() {
    realHasher = df::replacePhraseHasher(countingHasher);
    hashes = 0;
  }
  ~HashesCounted() override { df::replacePhraseHasher(realHasher); }
};

const char* const kYescrypt4711 =
    "$y$j9T$Ja6fwY4NeSpSfKR5efleR0$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.remIA";

TEST_F(HashesCounted, TheFormOfEachMethodIsToldWithoutHashing) {
  const struct {
    const char* hash;
    bool whole;
  } cases[] = {
      {kYescrypt4711, true},
      {"$6$08iNtxpJhSs//6Ls$Nz9GTwX1CgzJtyjOfMBpFnQ6FycVw/ez0rR9G1cBmidTd2mXzhumbMJFHun3fdG4D9NP8H"
       "PUdjLzhbZ0nq7w9.",
       true},
      {"$5$jWzfyKBNQtQdz9OV$T8b5DtPh897qLNb7yTL1OvW275XzG5zXPDhFhcVuRy0", true},
      {"$2b$05$HouDHCb2z146qgpl7S1c5.NVVNdYwR5QKxfV9W8y8uCaPzpUVNVHG", true},
      {"$1$Oz11madW$woSLgWIJgqdeRcnID12wt/", true},
      {"abVBgJ.D8vp0s", true},  // DES
      // A number in plain text, which crypt would take for a two-letter salt.
      {"4711", false},
      {"47", false},
      {"", false},
      {"*0", false},
      {"$y$j9T$Ja6fwY4NeSpSfKR5efleR0", false},          // a bare salt
      {"$y$j9T$Ja6fwY4NeSpSfKR5efleR0$Mw/mtjr", false},  // cut short
      {"$y$j9T$Ja6fwY4NeSpSfKR5efleR0$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.rem-A", false},
      {"$y$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.remIA", false},  // no salt
      {"$5$jWzfyKBNQtQdz9OV$T8b5DtPh897qLNb7yTL1OvW275XzG5zXPDhFhcVuRy0x", false},
      {"$9$salt$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.remIA", false},  // no such method
  };
  for (const auto& c : cases)
    EXPECT_EQ(read(std::string("security = ") + c.hash).has_value(), c.whole) << c.hash;
  EXPECT_EQ(hashes, 0);
}

// A PLANNER run in this process on the sample data set, whose PLANNER.CFG is
// then replaced by one holding `hash`.
struct PlannerRun {
  int status = -1;
  std::string chainedTo;
  std::string screen;
};

class PlannerHashes : public HashesCounted {
 protected:
  PlannerRun run(const std::string& hash, const std::string& replies) {
    ScopedCwd cwd(dir_.path());
    df::writeDataSet(df::samplePlan());
    writeText(path(), "security = " + hash + "\n");
    hashes = 0;
    FakeEnv env(replies);
    rt::Console console(env);
    PlannerRun r;
    try {
      r.status = planner::runCalendar(console);
    } catch (const Chained& chained) {
      r.chainedTo = chained.program;
    }
    r.screen = env.screen();
    return r;
  }
};

const std::string kQuestion = "WHAT IS YOUR SECURITY NUMBER? ";
const std::string kRefused = "NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER\n";

TEST_F(PlannerHashes, OnceForTheRightNumberAndOnceForAWrongOne) {
  PlannerRun right = run(kYescrypt4711, "4711\n1\n0\n");
  EXPECT_EQ(right.chainedTo, "START") << right.screen;
  EXPECT_EQ(hashes, 1);

  PlannerRun wrong = run(kYescrypt4711, "4712\n");
  EXPECT_EQ(wrong.status, 0);
  EXPECT_EQ(wrong.screen, kQuestion + "GO SEE THE MANAGER\n");
  EXPECT_EQ(hashes, 1);
}

TEST_F(PlannerHashes, NeverForASettingOfTheWrongForm) {
  PlannerRun r = run("4711", "4711\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, kRefused);
  EXPECT_EQ(hashes, 0);
}

// Parameters that only the hash finds damaged: the setting is refused after
// the question, as clearly as before it.
TEST_F(PlannerHashes, OnceForASettingOnlyTheHashRefuses) {
  PlannerRun r = run("$y$zzz$Ja6fwY4NeSpSfKR5efleR0$Mw/mtjr/.MkmihfAwHzKEibuPxE1v.XknrGGQ.remIA",
                     "4711\n1\n0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, kQuestion + kRefused);
  EXPECT_EQ(hashes, 1);
}

}  // namespace
