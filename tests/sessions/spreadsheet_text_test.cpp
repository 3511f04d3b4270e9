// Texts a spreadsheet would run as formulas go into WEEK.CSV and HISTORY.CSV
// marked as text, and LEDGER shows them as they were stored.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// Checks both directions of the text mark, a leading apostrophe: LEDGER's export adds it to a
// member name and a job description that begin like formulas, and the history screen takes it off
// again. Each test writes its own data files over the fresh sample.
class SpreadsheetTextSession : public ProgramSession {
 protected:
  void SetUp() override { makeSample(); }
};

TEST_F(SpreadsheetTextSession, TheWeekFileMarksFormulasAsText) {
  setMember(1, newMember("=2+3"));
  Bytes jobs = readBytes(dir_ / "JOBS2");
  const Bytes formula = padded("@SUM(A1:A9)", 135);
  // Only the 135 bytes of text are replaced; the last four of the 139-byte record hold the job's
  // value and stay as they were.
  std::copy(formula.begin(), formula.end(), jobs.begin() + 139);  // job 2
  writeBytes(dir_ / "JOBS2", jobs);
  Bytes calendar = readBytes(dir_ / "DATA4");
  const Bytes slot{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0x01, 0x00, 0xFF, 0x7F};
  std::copy(slot.begin(), slot.end(), calendar.begin() + 1000);  // slot 101
  writeBytes(dir_ / "DATA4", calendar);
  writeText(dir_ / "DATA3",
            " 0  1  0  101  10  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  ASSERT_EQ(runCommand("./LEDGER --export .").status, 0);
  EXPECT_NE(readText(dir_ / "WEEK.CSV").find("2,TUESDAY,101,2,'@SUM(A1:A9),10,1,'=2+3,NO\r\n"),
            std::string::npos)
      << readText(dir_ / "WEEK.CSV");
}

TEST_F(SpreadsheetTextSession, WhoHasDoneWhatShowsTheStoredTexts) {
  // Just one apostrophe is the mark, so ''QUOTED must be shown as 'QUOTED, with the stored text's
  // own apostrophe kept.
  writeText(dir_ / "HISTORY.CSV",
            "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n"
            "2026-12-23T20:16:39,1,'=2+3,2,''QUOTED,101,10\r\n");
  SessionResult r = run("LEDGER", "11\n0\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find(
                "2026-12-23 20:16:39      1 =2+3            2  'QUOTED               101     10\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace
