// SIGNON: a member selects the current job; only that part of the record changes.
#include <gtest/gtest.h>

#include "datafiles/slot_record.h"
#include "programs/signon/current_job.h"
#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// Runs SIGNON in a sample folder with scripted replies and checks the screen and the bytes of
// RECORDS1, then calls signon::withCurrentJob directly on records built in memory. The session
// tests rest on SetUp, which puts three Tuesday jobs into DATA4 and matching totals into DATA3.
// Replies are read in order, so a question added to or dropped from SIGNON shifts the later
// replies of a script.
class SignonSession : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    Bytes calendar = readBytes(dir_ / "DATA4");
    // Each slot is ten bytes: a four-byte value, then three 16-bit numbers, low byte first, of
    // which the first is the job and the second the member. The values are 10, 5 and 3. FF 7F is
    // the number for none, so slot 101 has no member, while 102 and 103 belong to member 2.
    const Bytes slots{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0xFF, 0x7F, 0xFF, 0x7F,   // 101: job 2
                      0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0x02, 0x00, 0xFF, 0x7F,   // 102: job 3
                      0x00, 0x00, 0x40, 0x82, 0x04, 0x00, 0x02, 0x00, 0xFE, 0x7F};  // 103: job 4
    std::copy(slots.begin(), slots.end(), calendar.begin() + 1000);
    writeBytes(dir_ / "DATA4", calendar);
    // Tuesday's pair has to agree with the slots above: 103 is the last slot in use, and 18 is 10
    // + 5 + 3.
    writeText(dir_ / "DATA3",
              " 0  1  0  103  18  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  }
};

TEST_F(SignonSession, AMemberWithoutAJobSelectsOneAndOnlyTheCurrentJobChanges) {
  const Bytes before = member(1);
  SessionResult r = run("SIGNON", "1\ny\n2\n101\nN\nN\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("SIGN-ON: MEMBER 1, ALEX\n\nYOUR CURRENT JOB:\n"
                          "   NONE YET. SELECT ONE, SO THAT THE MANAGER CAN ASSIGN YOU JOBS.\n"),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("YOUR CURRENT JOB:\n"
                          "   JOB    2  WASH THE DISHES                 AT SLOT  101  TUESDAY\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));

  Bytes expected = before;
  // The job is a 16-bit number at byte 83 and its slot another at 85. Both new numbers fit in the
  // low byte, so the high bytes stay zero.
  expected[83] = 0x02;
  expected[85] = 0x65;  // 101
  EXPECT_EQ(member(1), expected);
  EXPECT_EQ(member(2), newMember("BEA"));
}

TEST_F(SignonSession, TakingAJobFromTheScheduleListTakesItOutOfTheList) {
  setMember(2, beaWithTuesdaysJobs());
  // This member already has a current job, so the first n declines to report it done before y
  // starts the selection.
  SessionResult r = run("SIGNON", "2\nn\ny\n3\n102\nn\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("YOUR SCHEDULE LIST:\n"
                          "   JOB    3  SWEEP THE KITCHEN               AT SLOT  102  TUESDAY\n"
                          "   JOB    4  TAKE OUT THE RUBBISH            AT SLOT  103  TUESDAY\n\n"),
            std::string::npos)
      << r.screen;

  Bytes expected = beaWithTuesdaysJobs();
  // From byte 83: current job 3 at slot 102, then the list, where job 4 at 103 has moved up to the
  // first entry and the second is now empty, written as job 1 with no slot.
  const Bytes tail{0x03, 0x00, 0x66, 0x00, 0x04, 0x00, 0x67, 0x00, 0x01, 0x00, 0xFF, 0x7F};
  std::copy(tail.begin(), tail.end(), expected.begin() + 83);
  EXPECT_EQ(member(2), expected);
}

TEST_F(SignonSession, JobOneMeansNoCurrentJob) {
  setMember(2, beaWithTuesdaysJobs());
  SessionResult r = run("SIGNON", "2\nn\ny\n1\nn\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  Bytes expected = beaWithTuesdaysJobs();
  // Job 1 is taken without asking for a slot, so no position follows it in the replies; the slot
  // becomes 0 and the list from byte 87 on is kept.
  expected[83] = 0x01;
  expected[85] = 0x00;
  EXPECT_EQ(member(2), expected);
}

TEST_F(SignonSession, MistakenRepliesAreAnsweredAndNothingIsWritten) {
  const Bytes members = readBytes(dir_ / "RECORDS1");
  SessionResult r = run("SIGNON",
                        "6\n0.5\n-1\n1\n"    // person numbers
                        "y\n8\n2.5\n2\n"     // job numbers
                        "102\n901\n-3\n0\n"  // positions, then give up
                        "y\n0\n"             // give up at the job
                        "N\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 5 \n"), 3u);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 7 \n"), 2u);
  // 102 lies within 0 to 900, so it passes the range check and is refused for the job it holds;
  // 901 and -3 fail the range itself.
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - SLOT 102 HOLDS JOB 3, NOT JOB 2.\n"), 1u);
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 900 \n"), 2u);
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
  EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members);
}

// Gives each position the job position / 10, so 20 holds job 2, and fills the rest with empty
// entries. The caller may pass no more positions than the schedule has entries.
df::MemberRecord withPositions(std::initializer_list<float> positions) {
  df::MemberRecord record;
  size_t e = 0;
  for (float position : positions) record.schedule[e++] = {position / 10, position};
  for (; e < record.schedule.size(); ++e) record.schedule[e] = {1, df::kNone};
  return record;
}

TEST(CurrentJob, AnEntryTakenAsCurrentJobLeavesTheListInOrder) {
  struct Case {
    float job, position;
    df::MemberRecord before, after;
  };
  // An entry leaves the list only if job and position both match: job 3 at 20 removes nothing,
  // because 20 holds job 2. Job 1 at 10 is a real entry, as an empty one has no position.
  const Case cases[] = {
      {2, 20, withPositions({10, 20, 30}), withPositions({10, 30})},
      {1, 10, withPositions({10, 20, 30}), withPositions({20, 30})},
      {3, 20, withPositions({10, 20, 30}), withPositions({10, 20, 30})},  // other job there
      {9, 90, withPositions({10, 20, 30}), withPositions({10, 20, 30})},  // not in the list
      {2, 20, withPositions({20, 20, 30}), withPositions({20, 30})},      // the first of two
      {11, 110, withPositions({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}),
       withPositions({10, 20, 30, 40, 50, 60, 70, 80, 90, 100})},
  };
  for (const Case& c : cases) {
    const df::MemberRecord result = signon::withCurrentJob(c.before, c.job, c.position);
    EXPECT_EQ(result.currentJob, c.job);
    EXPECT_EQ(result.currentPosition, c.position);
    // Going through the whole list also checks that the entry freed at the end is empty, even when
    // all eleven were in use.
    for (size_t e = 0; e < result.schedule.size(); ++e) {
      EXPECT_EQ(result.schedule[e].job, c.after.schedule[e].job) << c.position << " " << e;
      EXPECT_EQ(result.schedule[e].position, c.after.schedule[e].position)
          << c.position << " " << e;
    }
  }
}

}  // namespace
