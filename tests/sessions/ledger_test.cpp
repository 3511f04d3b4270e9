// LEDGER: the public record shows what the calendar and the day totals hold.
#include <gtest/gtest.h>

#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// Day totals with Tuesday's list ending at slot 103 with a total of 18.
const std::string kTuesdayTotals =
    " 7  1  0  103  18  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n";

// Every test starts from the sample data set and changes only the slots and day totals it needs.
// DATA4 holds the slots and DATA3 says how far each day's list runs, so a test that lengthens a
// list has to write both.
class LedgerSession : public ProgramSession {
 protected:
  void SetUp() override {
    makeSample();
    calendar_ = readBytes(dir_ / "DATA4");
  }
  // Slots count from 1 and take 10 bytes each, so slot 101 starts at byte 1000. The whole file is
  // written again from calendar_, which keeps the slots set by earlier calls.
  void setSlot(size_t slot, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), calendar_.begin() + static_cast<long>((slot - 1) * 10));
    writeBytes(dir_ / "DATA4", calendar_);
  }
  // Tuesday as PLANNER leaves it: job 2 for CHRIS once only, job 3 for
  // nobody, job 4 for ALEX.
  void arrangeTuesday() {
    // Four bytes of value come first, then job, person and once mark as low-byte-first 16-bit
    // numbers. 20 84 is 0.625 * 16 = 10, and FE 7F is 32766, the once-only mark; FF 7F is 32767,
    // which stands for nobody or no mark. The three values, 10, 5 and 3, make the 18 in DATA3.
    setSlot(101, {0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0x03, 0x00, 0xFE, 0x7F});
    setSlot(102, {0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
    setSlot(103, {0x00, 0x00, 0x40, 0x82, 0x04, 0x00, 0x01, 0x00, 0xFF, 0x7F});
    writeText(dir_ / "DATA3", kTuesdayTotals);
  }
  // What DATA4 should hold now; a test can compare the file with it after a run.
  Bytes calendar_;
};

TEST_F(LedgerSession, ADayShowsItsSlotsJobsPeopleOnceMarksAndTotal) {
  arrangeTuesday();
  SessionResult r = run("LEDGER", "2\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(
      r.screen.find("\f\n"
                    "THE PUBLIC RECORD: TUESDAY, SLOTS 101 TO 200\n"
                    "\n"
                    " SLOT   JOB  DESCRIPTION                   VALUE  PERSON NAME          ONCE\n"
                    "  101     2  WASH THE DISHES                  10       3 CHRIS         ONCE\n"
                    "  102     3  SWEEP THE KITCHEN                 5  NOBODY\n"
                    "  103     4  TAKE OUT THE RUBBISH              3       1 ALEX\n"
                    "\n"
                    "DAY TOTAL: 18\n"
                    "A JOB ADDED TO THIS DAY GOES TO SLOT 104.\n"
                    "\n"
                    "PRESS RETURN.\f"),
      std::string::npos)
      << r.screen;
  // Each day's pointer names its last used slot. Monday's 1 means slot 1 is taken, while
  // Wednesday's 200 lies just before its block and so means an empty list.
  EXPECT_NE(r.screen.find("   1 - MONDAY              1-100     1                 2          0\n"
                          "   2 - TUESDAY             101-200   101-103         104         18\n"
                          "   3 - WEDNESDAY           201-300   EMPTY           201          0\n"),
            std::string::npos)
      << r.screen;
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
  EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar_);  // it only reads
}

TEST_F(LedgerSession, ALongListComesAScreenAtATimeAndTheWeekDayByDay) {
  // Twenty slots of value 2 give the total of 40 and need two screens, 15 lines and then 5.
  for (size_t slot = 201; slot <= 220; ++slot)
    setSlot(slot, {0x00, 0x00, 0x00, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
  writeText(dir_ / "DATA3",
            " 0  1  0  100  0  220  40  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  SessionResult r = run("LEDGER", "3\n\n\n10\n\n\n\n\n\n\n\n\n\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // The 20 lines come twice, once for day 3 alone and once in the whole week that reply 10 asks
  // for.
  EXPECT_EQ(occurrences(r.screen, "  WATER THE PLANTS"), 40u);
  EXPECT_EQ(occurrences(r.screen, "PRESS RETURN FOR MORE (0 TO GO BACK)."), 2u);
  EXPECT_EQ(occurrences(r.screen, "DAY TOTAL: 40\n"), 2u);
  // Nine days less Monday, which has slot 1 in use, and Wednesday.
  EXPECT_EQ(occurrences(r.screen, "   NO JOBS ON THIS DAY YET."), 7u);
  size_t more = r.screen.find("PRESS RETURN FOR MORE (0 TO GO BACK).");
  // The search starts at the first prompt for more, so the heading of the first screen cannot
  // satisfy it.
  EXPECT_NE(r.screen.find("\f\nTHE PUBLIC RECORD: WEDNESDAY", more), std::string::npos);
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
}

TEST_F(LedgerSession, AScreenHoldsFifteenLinesNoMoreAndNoFewer) {
  struct Case {
    size_t slots;
    size_t screens;
  };
  // The cases sit on both sides of each multiple of 15: 15 slots still fit one screen, 16 need a
  // second and 31 a third.
  for (const Case c : {Case{14, 1}, Case{15, 1}, Case{16, 2}, Case{30, 2}, Case{31, 3}}) {
    for (size_t slot = 201; slot < 201 + c.slots; ++slot)
      setSlot(slot, {0x00, 0x00, 0x00, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
    // The pointer sets the length of the list: 14 slots end at 214. The total stays 0 because only
    // the paging is checked here.
    writeText(dir_ / "DATA3", " 0  1  0  100  0  " + std::to_string(200 + c.slots) +
                                  "  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
    SessionResult r = run("LEDGER", "3\n\n\n\n0\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(occurrences(r.screen, "PRESS RETURN FOR MORE (0 TO GO BACK)."), c.screens - 1)
        << c.slots;
    // Every screen but the last is full: 15 lines after its heading.
    size_t from = 0;
    for (size_t screen = 1; screen < c.screens; ++screen) {
      const size_t heading = r.screen.find(" SLOT   JOB", from);
      const size_t more = r.screen.find("PRESS RETURN FOR MORE", heading);
      ASSERT_NE(more, std::string::npos);
      // 17 line ends: one for the column heading, 15 for the slots and one more before the prompt.
      EXPECT_EQ(std::count(r.screen.begin() + static_cast<long>(heading),
                           r.screen.begin() + static_cast<long>(more), '\n'),
                17)
          << c.slots;
      // The next search begins at this prompt, so it finds the following screen's heading and not
      // the same one again.
      from = more;
    }
    EXPECT_EQ(occurrences(r.screen, "  WATER THE PLANTS"), c.slots);
  }
}

TEST_F(LedgerSession, ZeroAtAFullScreenLeavesTheListForTheDayQuestion) {
  for (size_t slot = 201; slot <= 220; ++slot)
    setSlot(slot, {0x00, 0x00, 0x00, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
  writeText(dir_ / "DATA3",
            " 0  1  0  100  0  220  40  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  // The whole week: Monday, then 0 in the middle of Wednesday; then
  // Wednesday alone, left the same way.
  SessionResult r = run("LEDGER", "10\n\n\n 0 \n3\n0\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Two visits to Wednesday, each left after its first 15 lines. The total comes after the last
  // slot, so it is not reached.
  EXPECT_EQ(occurrences(r.screen, "  WATER THE PLANTS"), 30u);
  EXPECT_EQ(occurrences(r.screen, "DAY TOTAL: 40"), 0u);
  EXPECT_EQ(r.screen.find("THURSDAY, SLOTS"), std::string::npos);
  // Asked at the start, after the week is left and after Wednesday is left; 0 in mid-week drops
  // the remaining days too.
  EXPECT_EQ(occurrences(r.screen, "WHICH DAY DO YOU WISH TO SEE (0 TO QUIT)? "), 3u);
  EXPECT_EQ(occurrences(r.screen, "(0 TO GO BACK).\f\nTHE PUBLIC RECORD: THE WEEKLY CALENDAR"), 2u)
      << r.screen;
}

TEST_F(LedgerSession, NumbersOutsideTheFilesAreShownWithoutReadingPastThem) {
  // A slot that names a job and a person the rosters do not have, a Tuesday
  // end pointer past its block and a day 9 end pointer past the calendar file.
  setSlot(101, {0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x2A, 0x00, 0x05, 0x00});
  writeText(dir_ / "DATA3",
            " 0  1  0  250  0  200  0  300  0  400  0  500  0  600  0  700  0  950  0 \r\n");
  SessionResult r = run("LEDGER", "2\n\n\n\n\n\n\n\n9\n\n\n\n\n\n\n\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(
      r.screen.find("  101    99  (NOT ON THE JOB ROSTER)           0      42 (UNKNOWN)     5\n"),
      std::string::npos)
      << r.screen;
  // Tuesday's pointer of 250 is cut to the block's last slot, 200. Its 100 lines take seven
  // screens, hence the seven returns after the 2. An unfilled slot names job 1, NO JOB, so a line
  // for 201 would show a read past the block.
  EXPECT_NE(r.screen.find("  200     1  NO JOB"), std::string::npos);
  EXPECT_EQ(r.screen.find("  201     1"), std::string::npos);
  EXPECT_NE(r.screen.find("  900     1  NO JOB"), std::string::npos);
  EXPECT_NE(r.screen.find("THE DAY IS FULL"), std::string::npos);
  EXPECT_NE(r.screen.find("A JOB ADDED TO THIS DAY GOES TO SLOT 951."), std::string::npos);
}

TEST_F(LedgerSession, ADayWithOneFreeSlotLeftIsNotFull) {
  // Monday's 99 leaves slot 100 free, while Tuesday's 200 is the last slot of its block: the two
  // sides of the limit.
  writeText(dir_ / "DATA3",
            " 0  99  0  200  0  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n");
  SessionResult r = run("LEDGER", "0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("   1 - MONDAY              1-100     1-99            100          0\n"
                          "   2 - TUESDAY             101-200   101-200        FULL          0\n"),
            std::string::npos)
      << r.screen;
}

TEST_F(LedgerSession, MistakenRepliesAreAnsweredAndAskedAgain) {
  SessionResult r = run("LEDGER", "16\n2.5\n-1\nabc\n0\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // 16 is too high, 2.5 is not whole and -1 is too low; abc is no number at all and gets the REDO
  // message instead.
  EXPECT_EQ(occurrences(r.screen, "NO GOOD - TYPE A WHOLE NUMBER FROM 0 TO 15 \n"), 3u);
  EXPECT_EQ(occurrences(r.screen, "?REDO FROM START"), 1u);
  EXPECT_TRUE(r.screen.ends_with("(0 TO QUIT)? " + kStartedStart));
}

TEST_F(LedgerSession, DayTotalsWithoutTheirNineteenNumbersSendTheUserToSetup) {
  // An empty file and one that stops after four numbers. A full one holds one leading number and a
  // pointer and total for each of nine days, 1 + 9 * 2 = 19.
  for (const char* totals : {"", " 0  1  0  100 \r\n"}) {
    writeText(dir_ / "DATA3", totals);
    SessionResult r = run("LEDGER", "\n");
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.screen.find("THE DAY TOTALS FILE DATA3 DOES NOT HOLD ITS 19 NUMBERS.\n"
                            "CHOOSE 6 AT THE MAIN MENU TO START UP THE SYSTEM AGAIN.\n"),
              std::string::npos);
    EXPECT_TRUE(r.screen.ends_with("PRESS RETURN." + kStartedStart));
    // LEDGER leaves the short file as it found it and only points to the menu choice.
    EXPECT_EQ(readText(dir_ / "DATA3"), totals);
  }
}

}  // namespace
