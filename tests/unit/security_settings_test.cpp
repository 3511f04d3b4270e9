// Reading the security setting from PLANNER.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/security.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::writeText;

class SecuritySettings : public ::testing::Test {
 protected:
  std::optional<std::string> read(const std::string& text) {
    writeText(path(), text);
    return rt::readSecurityHash(path().string());
  }
  std::filesystem::path path() const { return dir_ / "PLANNER.CFG"; }

  TempDir dir_;
  const std::string hash4711_ = rt::makeSecurityHash(4711);
  const std::string hash1234_ = rt::makeSecurityHash(1234);
};

TEST_F(SecuritySettings, LinesEndedByCarriageReturnAndLineFeedAreRead) {
  const std::optional<std::string> hash =
      read("# written on another system\r\n\r\n  security = " + hash4711_ + " \r\nname = x\r\n");
  ASSERT_TRUE(hash);
  EXPECT_EQ(*hash, hash4711_);
  EXPECT_TRUE(rt::securityNumberMatches(*hash, 4711));
}

TEST_F(SecuritySettings, OfTwoSecurityLinesTheLastCounts) {
  const std::optional<std::string> hash =
      read("security = " + hash4711_ + "\nsecurity=" + hash1234_);  // no line end at the end
  ASSERT_TRUE(hash);
  EXPECT_TRUE(rt::securityNumberMatches(*hash, 1234));
  EXPECT_FALSE(rt::securityNumberMatches(*hash, 4711));
  EXPECT_FALSE(read("security = " + hash4711_ + "\nsecurity = 4711\n")) << "a broken last line";
}

TEST_F(SecuritySettings, AFolderInPlaceOfTheFileIsNoSetting) {
  std::filesystem::create_directory(path());
  EXPECT_FALSE(rt::readSecurityHash(path().string()));
}

}  // namespace
