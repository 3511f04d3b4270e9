// The share-out's week as read from the data files and placed back: what
// counts in a member's load and room, and a slot another station gave out
// meanwhile.
#include "programs/duties/share_out_week.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "datafiles/data_set_builder.h"
#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/member_schedule.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/duties/share_out_take_back.h"
#include "programs/signon/current_job.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace {

using testing_support::ScopedCwd;
using testing_support::TempDir;

// The sample's jobs 2 to 7: values 10, 5, 3, 2, 15 and 20. Tuesday's list
// holds `jobs` for nobody; members 1 and 2 are signed on.
class ShareOutWeekFiles : public ::testing::Test {
 protected:
  void SetUp() override { df::writeDataSet(df::samplePlan()); }

  void writeTuesday(const std::vector<float>& jobs) {
    df::RecordFile calendar, roster;
    df::openCalendar(calendar);
    df::openJobRoster(roster);
    df::NumberFile file;
    file.openForReading(df::kDayTotalsFile);
    df::DayTotals totals;
    totals.load(file);
    file.close();
    float slot = 101;
    for (const float job : jobs) {
      df::SlotRecord record;
      record.value = df::readJob(roster, job).valueBytes;
      record.job = job;
      df::writeSlot(calendar, slot, record);
      totals.setDayTotal(1, totals.dayTotal(1) + record.decodedValue());
      totals.setEndPointer(1, slot++);
    }
    totals.saveWhole();
    calendar.close();
    roster.close();
  }
  void signOn(float person) {
    df::RecordFile members, calendar;
    df::openMemberFile(members);
    df::openCalendar(calendar);
    signon::selectCurrentJob(members, calendar, person, 2, 0);
    members.close();
    calendar.close();
  }
  // `job` at `slot` put into the member's schedule, as a share-out stopped
  // before the slot's write leaves it.
  void holdInSchedule(float person, float slot, float job) {
    df::RecordFile members;
    df::openMemberFile(members);
    members.updateRecord(person, [&] {
      df::MemberRecord member = df::memberOfRecordRead(members);
      df::giveJob(member, slot, job, 0);
      df::setChangedMemberFields(members, member);
    });
    members.close();
  }
  duties::Proposal propose(duties::ShareOutFiles& files) {
    duties::openShareOutFiles(files);
    return duties::proposeShareOut(
        duties::readShareOutWeek(files, duties::fourWeeksAgo(), df::thisWeek(), {}));
  }

  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(ShareOutWeekFiles, AnOpenSlotInAMembersScheduleCountsInTheirLoad) {
  writeTuesday({7, 6, 5});  // 20, 15 and 2
  signOn(1);
  signOn(2);
  holdInSchedule(1, 101, 7);
  duties::ShareOutFiles files;
  const duties::Proposal p = propose(files);
  duties::closeShareOutFiles(files);
  ASSERT_EQ(p.week.open.size(), 3u);
  EXPECT_EQ(p.week.open[0].heldBy, 1.0f);
  EXPECT_EQ(p.week.members[0].onCalendar, 20);
  // Carrying the 20 already, member 1 gets nothing more.
  EXPECT_EQ(p.personOf, (std::vector<std::optional<float>>{1.0f, 2.0f, 2.0f}));
}

TEST_F(ShareOutWeekFiles, AnEmptyScheduleListTakesElevenJobs) {
  writeTuesday(std::vector<float>(12, 4));
  signOn(1);
  duties::ShareOutFiles files;
  const duties::Proposal p = propose(files);
  duties::closeShareOutFiles(files);
  EXPECT_EQ(p.week.members[0].freeEntries, 11);
  std::vector<std::optional<float>> expected(11, 1.0f);
  expected.push_back(std::nullopt);  // no room left anywhere
  EXPECT_EQ(p.personOf, expected);
}

TEST_F(ShareOutWeekFiles, ASlotGivenOutMeanwhileIsLeftAsTheOtherStationLeftIt) {
  writeTuesday({7, 6});
  signOn(1);
  signOn(2);
  holdInSchedule(1, 101, 7);
  duties::ShareOutFiles files;
  const duties::Proposal p = propose(files);
  // Another station gives both slots out between the proposal and the placing.
  for (const float slot : {101.0f, 102.0f})
    files.calendar.updateRecord(slot, [&] { files.calendar.setInt(df::slot::kPerson, 3); });
  EXPECT_EQ(duties::placeJob(files, p.week.open[0], 1, 0), duties::Placed::SlotChanged);
  EXPECT_EQ(duties::placeJob(files, p.week.open[1], *p.personOf[1], 0),
            duties::Placed::SlotChanged);
  EXPECT_EQ(df::readSlot(files.calendar, 101).person, 3);
  EXPECT_EQ(df::readSlot(files.calendar, 102).person, 3);
  duties::closeShareOutFiles(files);
}

// A write that fails at any moment of a share-out leaves nothing of it
// placed: what was placed is taken back, and the calendar and the members'
// records are as they were, byte for byte.
TEST_F(ShareOutWeekFiles, AShareOutCutShortByAFailedWriteIsTakenBackWhole) {
  writeTuesday({7, 6, 5, 2});
  signOn(1);
  signOn(2);
  holdInSchedule(2, 104, 2);  // one only the slot's write completes
  const auto calendar = testing_support::readBytes("DATA4");
  const auto members = testing_support::readBytes("RECORDS1");
  int cutShort = 0;
  for (int passing = 0;; ++passing) {
    duties::ShareOutFiles files;
    const duties::Proposal p = propose(files);
    int placed = 0, left = -1;
    bool failed = false;
    {
      testing_support::FailingCall failing(testing_support::Call::Pwrite, EIO, passing);
      try {
        duties::placeWholeOrNothing(
            files, p, 0,
            [&](size_t, duties::Placed outcome) { placed += outcome == duties::Placed::Given; },
            [&](int stays) { left = stays; });
      } catch (const rt::RuntimeError& e) {
        failed = true;
        EXPECT_EQ(e.code(), rt::kDeviceIoError);
      }
    }
    duties::closeShareOutFiles(files);
    if (!failed) {
      EXPECT_EQ(placed, 4);
      break;
    }
    ++cutShort;
    EXPECT_EQ(left, 0) << passing;
    EXPECT_EQ(testing_support::readBytes("DATA4"), calendar) << "after " << passing << " writes";
    EXPECT_EQ(testing_support::readBytes("RECORDS1"), members) << "after " << passing << " writes";
  }
  EXPECT_GE(cutShort, 7) << "a failure at each write of three members and four slots";
}

}  // namespace
