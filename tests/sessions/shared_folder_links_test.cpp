// Links that another user put into the shared folder or an export folder are
// not followed: the program says so, naming the file, and writes nothing where
// the link leads. Links of another user need root to be made (lchown).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody

class SharedFolderLinks : public ProgramSession {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a link of another user can be made by root only";
    makeSample();
    fs::create_directory(dir_ / "home");
    writeText(victim(), "echo hello\n");
  }
  fs::path victim() const { return dir_ / "home" / ".bashrc"; }
  void plantLink(const fs::path& at) {
    fs::create_symlink(victim(), at);
    ASSERT_EQ(lchown(at.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
  }
};

TEST_F(SharedFolderLinks, AnExportRefusesAWeekFileLinkedByAnotherUser) {
  fs::create_directory(dir_ / "out");
  for (const char* name : {"WEEK.TXT", "WEEK.CSV"}) {
    SCOPED_TRACE(name);
    plantLink(dir_ / "out" / name);
    SessionResult r = runCommand("./LEDGER --export out");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("(ERROR 75) IN out/" + std::string(name) + ", ANOTHER USER'S LINK"),
              std::string::npos)
        << r.errors;
    EXPECT_EQ(readText(victim()), "echo hello\n");
    fs::remove(dir_ / "out" / name);
  }
}

TEST_F(SharedFolderLinks, ADataFileLinkedByAnotherUserStopsEveryProgramBeforeItWrites) {
  plantLink(dir_ / "HISTORY.CSV");
  // A member whose current job is not job 1, so SIGNON offers the report.
  setMember(2, beaWithTuesdaysJobs());
  SessionResult r = run("SIGNON", "2\ny\n\nn\nn\n0\n");
  EXPECT_EQ(r.screen.find("RECORDED AS DONE"), std::string::npos) << r.screen;
  EXPECT_NE((r.screen + r.errors).find("ANOTHER USER'S LINK"), std::string::npos)
      << r.screen << r.errors;
  EXPECT_EQ(readText(victim()), "echo hello\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "HISTORY.CSV"));
}

}  // namespace
