// A report cut short is settled by the next program that holds the member
// record: finished only where the history holds that very line of that very
// member and the schedule is as the report found it, never lowering a day
// total twice; a finished report leaves no note behind; a report settles one
// cut short before it; and a once-only slot is looked at again under its lock.
// The notes' bytes are those of the documented layout.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "programs/signon/job_done.h"
#include "runtime/files/system_calls.h"
#include "support/job_report_fixture.h"

using namespace testing_support;

namespace {

TEST(ReportNotes, EachMembersNoteLiesAtItsPlaceInTheDocumentedLayout) {
  TempDir dir;
  ScopedCwd here(dir.path());
  df::markReport(3, {0x0102030405060708, 0x11223344, 0x55667788, 2.5f});
  Bytes expected(3 * 24, 0);
  const Bytes third{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11,
                    0x88, 0x77, 0x66, 0x55, 0x00, 0x00, 0x20, 0x40, 0x01, 0x00, 0x00, 0x00};
  std::copy(third.begin(), third.end(), expected.begin() + 48);
  EXPECT_EQ(readBytes(dir / "REPORTS.DAT"), expected);
  df::markReport(1, {7, 8, 9, std::nullopt});
  const Bytes first{0x07, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 0,
                    0x09, 0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0};
  std::copy(first.begin(), first.end(), expected.begin());
  EXPECT_EQ(readBytes(dir / "REPORTS.DAT"), expected);
  EXPECT_FALSE(df::pendingReportOf(2));
  df::clearReport(3);
  std::fill(expected.begin() + 48, expected.end(), 0);
  EXPECT_EQ(readBytes(dir / "REPORTS.DAT"), expected);
}

class ReportCutShort : public JobReport {
 protected:
  // BEA's report as a kill after its line leaves it: the line in the history
  // (of `member`, for a line another member's), its note set, nothing else.
  void cutShortAfterTheLine(std::optional<float> totalAfter = {}, float member = 2) {
    ScopedCwd here(dir_.path());
    df::RecordFile members;
    df::openMemberFile(members);
    members.readRecord(2);
    df::PendingReport pending{0, 0, df::scheduleCheckOf(members), totalAfter};
    members.close();
    const df::JobDone done{
        "2027-01-04T10:00:00", member, member == 2 ? "BEA" : "ALEX", 3, "SWEEP", 102, 5};
    ASSERT_FALSE(df::appendJobDone(done, [&](off_t at, std::string_view line) {
      pending.lineAt = at;
      pending.lineCheck = df::checkOf(line);
    }));
    df::markReport(2, pending);
  }
  signon::JobDoneReport report() {
    ScopedCwd here(dir_.path());
    df::RecordFile members, jobs, calendar;
    df::openMemberFile(members);
    df::openJobRoster(jobs);
    df::openCalendar(calendar);
    const signon::JobDoneReport report =
        signon::reportJobDone({members, jobs, calendar, 7}, 2, 3, 102);
    members.close();
    jobs.close();
    calendar.close();
    return report;
  }
};

TEST_F(ReportCutShort, IsFinishedOnlyWhereItsLineAndTheScheduleAreStillAsItLeftThem) {
  Bytes changedBea = beaAtTheOnceOnlyJob();
  changedBea[91] = 0x05;  // PLANNER put job 5 at the end of her list meanwhile
  changedBea[92] = 0x00;
  changedBea[93] = 0x68;
  changedBea[94] = 0x00;
  struct Case {
    const char* what;
    std::function<void()> after;  // what happened to the folder since
    bool finished;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"her schedule changed", [&] { setMember(2, changedBea); }, false},
      {"the line at the place is another one",
       [&] {
         std::string history = readText(dir_ / "HISTORY.CSV");
         history.replace(history.find("SWEEP"), 5, "SWEPT");
         writeText(dir_ / "HISTORY.CSV", history);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putBack();
    cutShortAfterTheLine();
    c.after();
    const Bytes bea = member(2);
    settle();
    EXPECT_FALSE(noteSet());
    EXPECT_EQ(member(2), c.finished ? beaAfterTheOnceOnlyJob() : bea);
    EXPECT_EQ(slot(102) == kBlankSlot, c.finished);
    EXPECT_EQ(readText(dir_ / "DATA3"), c.finished ? kTuesdayWithoutSlot102 : kTuesdayTotals);
  }
}

// ALEX's line with the very check the note holds, at the very place: it is
// not BEA's report, and does not move her schedule on.
TEST_F(ReportCutShort, AnotherMembersLineAtTheNotedPlaceIsNotTheReport) {
  putBack();
  cutShortAfterTheLine({}, 1);
  settle();
  EXPECT_FALSE(noteSet());
  EXPECT_EQ(member(2), beaAtTheOnceOnlyJob());
  EXPECT_EQ(slot(102), recordOf(calendar_, 10, 102));
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
}

// Cut short between DATA3's save and the slot's write: the total is lowered
// already, and only the slot is left to do.
TEST_F(ReportCutShort, AfterTheDayTotalWasSavedOnlyTheSlotIsLeftToDo) {
  putBack();
  cutShortAfterTheLine(13);
  writeText(dir_ / "DATA3", kTuesdayWithoutSlot102);
  settle();
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayWithoutSlot102);
  EXPECT_EQ(slot(102), kBlankSlot);
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(disagreement(), "");
}

TEST_F(ReportCutShort, AReportSettlesOneCutShortFirstAndLeavesNoNote) {
  putBack();
  cutShortAfterTheLine();
  // BEA was shown job 3 at 102 before the kill: that report is the one cut
  // short, and it counts once.
  EXPECT_EQ(report().outcome, signon::ReportOutcome::RecordChanged);
  EXPECT_EQ(linesInHistory(), 1u);
  EXPECT_EQ(disagreement(), "");
  putBack();
  EXPECT_EQ(report().outcome, signon::ReportOutcome::Recorded);
  // Nothing under way: the note left is that of her last report.
  const Bytes notes = readBytes(dir_ / "REPORTS.DAT");
  ASSERT_EQ(notes.size(), 2 * 24u);
  EXPECT_EQ(Bytes(notes.begin(), notes.begin() + 24), Bytes(24, 0));
  EXPECT_EQ(notes[24 + 20], 0);
  EXPECT_EQ(notes[24 + 21], 3);
  EXPECT_FALSE(noteSet());
}

// The manager puts job 5 in slot 102 just as the report comes to take the
// once-only job off (before the slot's lock is granted): the report looks at
// the slot again under its lock and leaves the manager's job and the total.
int managerChangesSlot102(int fd, int command, struct flock* range) {
  static bool changed = false;
  std::error_code ignored;
  const std::string name =
      fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).filename().string();
  if (!changed && name == "DATA4" && command == F_OFD_SETLK && range->l_type == F_WRLCK &&
      range->l_start == 101 * 10) {
    changed = true;
    const unsigned char job5[2] = {0x05, 0x00};
    rt::realSystemCalls().pwrite(fd, job5, 2, 101 * 10 + 4);
  }
  return rt::realSystemCalls().lock(fd, command, range);
}

TEST_F(ReportCutShort, AOnceOnlySlotIsLookedAtAgainUnderItsLock) {
  putBack();
  rt::systemCalls().lock = managerChangesSlot102;
  const signon::JobDoneReport done = report();
  rt::systemCalls() = rt::realSystemCalls();
  EXPECT_EQ(done.outcome, signon::ReportOutcome::Recorded);
  EXPECT_FALSE(done.offTheCalendar);
  Bytes withJob5 = recordOf(calendar_, 10, 102);
  withJob5[4] = 0x05;
  EXPECT_EQ(slot(102), withJob5);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
}

}  // namespace
