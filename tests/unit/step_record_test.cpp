// The one rule for a record that drives a step: acted on only where it is a
// regular file, no link, of the running user or of the data folder's owner,
// read within its bound; anything else is refused and reported once.
#include "runtime/changes/step_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "support/failing_calls.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

std::string reports;
void catchReport(const std::string& lines) {
  reports += lines;
}

class StepRecordRule : public ::testing::Test {
 protected:
  StepRecordRule() : cwd_(dir_.path()) {
    reports.clear();
    rt::setStepRecordReporter(catchReport);
  }
  ~StepRecordRule() override { rt::setStepRecordReporter(nullptr); }
  TempDir dir_;
  ScopedCwd cwd_;
};

TEST_F(StepRecordRule, OnlyARegularFileOfATrustedOwnerIsActedOn) {
  struct Case {
    const char* harm;  // run in the data folder, making RECORD
    rt::StepRecord::State state;
    bool needsRoot;
  };
  using State = rt::StepRecord::State;
  const Case cases[] = {
      {"true", State::Missing, false},
      {"echo ours > RECORD", State::Trusted, false},
      {"mkdir RECORD", State::Refused, false},
      {"mkfifo RECORD", State::Refused, false},
      {"echo x > target && ln -s target RECORD", State::Refused, false},
      {"ln -s nowhere RECORD", State::Refused, false},
      {"echo theirs > RECORD && chown 4242 RECORD", State::Refused, true},
      // The data folder's owner's, run by another user (root here).
      {"echo owners > RECORD && chown 4242 RECORD . ", State::Trusted, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.harm);
    if (c.needsRoot && geteuid() != 0) continue;
    ASSERT_EQ(std::system(("cd " + dir_.path().string() + " && " + c.harm).c_str()), 0);
    reports.clear();
    rt::setStepRecordReporter(catchReport);
    EXPECT_EQ(rt::StepRecord::open("RECORD").state(), c.state);
    EXPECT_EQ(rt::StepRecord::open("RECORD").state(), c.state);
    EXPECT_EQ(occurrences(reports, "NOTE - RECORD IS LEFT AS IT IS"),
              c.state == State::Refused ? 1u : 0u)
        << reports;
    EXPECT_EQ(std::system(("cd " + dir_.path().string() + " && rm -rf RECORD target").c_str()), 0);
    ASSERT_EQ(chown(dir_.path().c_str(), geteuid(), static_cast<gid_t>(-1)), 0);
  }
}

TEST_F(StepRecordRule, ARecordShutToItsUserOrTooLongIsRefusedAndADiskFailureGoesOn) {
  writeText(dir_ / "RECORD", "twelve bytes");
  {
    FailingCall unreadable(Call::Open, EACCES);  // mode 0000 to anyone but root
    EXPECT_TRUE(rt::StepRecord::open("RECORD").refused());
  }
  EXPECT_NE(reports.find("(PATH/FILE ACCESS ERROR)"), std::string::npos) << reports;
  // A disk that fails says nothing of the record: the failure goes on, so a
  // step cut short is never passed over for it.
  // (A plain name is opened as it stands: the lookup and its stat are made
  // only where the open meets a link, so a call not made is not checked.)
  for (const Call call : {Call::Open, Call::Fstatat, Call::LookUp}) {
    FailingCall failing(call, EIO);
    const int code = errorCodeOf([] { rt::StepRecord::open("RECORD"); });
    if (call == Call::Open || failing.calls() > 0) {
      EXPECT_EQ(code, rt::kDeviceIoError);
    }
  }
  {
    FailingCall failing(Call::Pread, EIO);
    rt::StepRecord record = rt::StepRecord::open("RECORD");
    EXPECT_EQ(errorCodeOf([&] { record.readAll(100); }), rt::kDeviceIoError);
  }
  rt::setStepRecordReporter(catchReport);
  rt::StepRecord record = rt::StepRecord::open("RECORD");
  ASSERT_TRUE(record.trusted());
  EXPECT_EQ(record.readAll(11), std::nullopt);
  EXPECT_TRUE(record.refused());
  EXPECT_NE(reports.find("(TOO LONG)"), std::string::npos) << reports;
  EXPECT_EQ(rt::StepRecord::open("RECORD").readAll(12), "twelve bytes");
}

TEST(StepRecordNames, AreTheCallersFixedNamesInTheRecordsOwnFolder) {
  const std::vector<std::string> own{"DATA4", "HISTORY.CSV"};
  for (const char* name : {"DATA4", "HISTORY.CSV"}) EXPECT_TRUE(rt::isOneOf(name, own)) << name;
  EXPECT_FALSE(rt::isOneOf("private.txt", own));
  // Never a path, even where a caller's list were to hold one.
  for (const char* name : {"", ".", "..", "../DATA4", "/etc/passwd", "sub/DATA4"})
    EXPECT_FALSE(rt::isOneOf(name, {"DATA4", "HISTORY.CSV", name})) << name;
}

}  // namespace
