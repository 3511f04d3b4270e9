// DayTotals: loading DATA3 in its many layouts, and saving it whole.
#include "datafiles/day_totals.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace {

using testing_support::readText;
using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::writeText;

// The first `count` of the numbers 0, 1, 2, ... joined by `separator`.
std::string numbers(int count, const std::string& separator = " ") {
  std::string text;
  // The separator goes between numbers only: numbers(3) is "0 1 2", with nothing before or after
  // it.
  for (int i = 0; i < count; ++i) text += (i ? separator : "") + std::to_string(i);
  return text;
}

class DayTotalsTest : public ::testing::Test {
 protected:
  std::string path() const { return (dir_ / "DATA3").string(); }
  // Reads DATA3 as it is on disk now, so a second object can be loaded from the same file to play
  // another run. What an object loaded is also what its later save is measured against.
  df::TotalsLoadResult load(df::DayTotals& totals) {
    df::NumberFile file;
    file.openForReading(path());
    return totals.load(file);
  }
  // Replaces the file before loading; to load what a save left behind, call load() instead.
  df::TotalsLoadResult loadText(const std::string& text, df::DayTotals& totals) {
    writeText(path(), text);
    return load(totals);
  }
  TempDir dir_;
};

TEST_F(DayTotalsTest, LoadOutcomes) {
  using R = df::TotalsLoadResult;
  // No number at all, whether from blanks, tabs, commas or line ends, is EmptyAtStart; one to
  // eighteen numbers are EndedEarly. The rows with 18 and 19 numbers sit on either side of the
  // limit, with and without a closing line end.
  const struct {
    std::string text;
    R result;
  } cases[] = {
      {"", R::EmptyAtStart},
      {" \r\n\t \n\r\n", R::EmptyAtStart},
      {" , ,\r\n", R::EmptyAtStart},
      {"5", R::EndedEarly},
      {" 5 \r\n", R::EndedEarly},
      {numbers(2), R::EndedEarly},
      {numbers(18), R::EndedEarly},
      {numbers(18, "\r\n") + "\r\n", R::EndedEarly},
      {numbers(19), R::Loaded},
      {numbers(20), R::Loaded},
      {numbers(19, "\r\n") + "\r\n", R::Loaded},
      {numbers(19, ","), R::Loaded},
      {numbers(19) + " X Y Z", R::Loaded},  // after the 19th nothing is read
  };
  for (const auto& c : cases) {
    df::DayTotals totals;
    EXPECT_EQ(loadText(c.text, totals), c.result) << "[" << c.text << "]";
  }
}

TEST_F(DayTotalsTest, TheSameNineteenNumbersInAnyLayoutGiveTheSameTotals) {
  // Each layout holds the first seven numbers and the rest adds twelve. The rest starts with a
  // blank, which keeps the -3 that ends the third layout apart from 301.
  const std::string layouts[] = {
      " 0  1  12.5  101  0  201  -3 ",
      "0\r\n1\r\n12.5\r\n101\r\n0\r\n201\r\n-3\r\n",
      "0 1\n12.5,101\r\n\r\n\t0  201\n-3",
  };
  const std::string rest = " 301 0 401 1.5E+10 501 0 601 0 701 0 801 0.25 \r\n";
  const std::vector<float> expected{0,       1,   12.5f, 101, 0, 201, -3, 301, 0,    401,
                                    1.5e10f, 501, 0,     601, 0, 701, 0,  801, 0.25f};
  for (const std::string& layout : layouts) {
    df::DayTotals totals;
    ASSERT_EQ(loadText(layout + rest, totals), df::TotalsLoadResult::Loaded) << layout;
    EXPECT_EQ(totals.numbers(), expected) << layout;
    // Number 0 is the leading value; day index d then has its end pointer at number 1 + 2d and its
    // total at 2 + 2d. Index 8 thus reads numbers 17 and 18, here 801 and 0.25.
    EXPECT_EQ(totals.leadingValue(), 0.0f);
    EXPECT_EQ(totals.endPointer(0), 1.0f);
    EXPECT_EQ(totals.dayTotal(0), 12.5f);
    EXPECT_EQ(totals.endPointer(8), 801.0f);
    EXPECT_EQ(totals.dayTotal(8), 0.25f);
  }
}

TEST_F(DayTotalsTest, AGarbageTokenIsError13AndTheFileStaysAsItWas) {
  // ABC is the sixth token, in the place of a day's total. It must stop the load with an error and
  // not count as 0 or as an early end.
  const std::string text = " 0  1  0 \r\n 101  0  ABC  0 \r\n";
  writeText(path(), text);
  df::DayTotals totals;
  try {
    load(totals);
    FAIL() << "loaded";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), rt::kTypeMismatch);
    EXPECT_EQ(e.file(), path());
  }
  EXPECT_EQ(readText(path()), text);
}

TEST_F(DayTotalsTest, AMissingFileIsError53NamingDATA3) {
  // The name is relative, so the working folder is moved to the empty temporary one. The open
  // itself throws, and the error carries the name as it was passed, without a folder.
  ScopedCwd here(dir_.path());
  df::NumberFile file;
  try {
    file.openForReading(df::kDayTotalsFile);
    FAIL() << "opened";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), rt::kFileNotFound);
    EXPECT_EQ(e.file(), "DATA3");
  }
}

TEST_F(DayTotalsTest, TheSaveIsOneLineOfNineteenPrintFormsEndingCRLF) {
  // Spread over lines as another program may leave it; day 3 is then arranged
  // with no jobs, so its end pointer becomes its base, 200, and its total 0.
  df::DayTotals totals;
  ASSERT_EQ(loadText("7\r\n1 12.5\r\n101 0\r\n250 40\n301 0 401 0 501 0 601 0 701 0 801 -1.5\r\n",
                     totals),
            df::TotalsLoadResult::Loaded);
  // Day 3 has index 2, so its pair is numbers 5 and 6 of the file: 250 and 40 become 200 and 0.
  totals.setEndPointer(2, 200);
  totals.setDayTotal(2, 0);
  totals.save(path());
  // A print form has a sign place, blank or minus, then the digits and one blank. That puts two
  // blanks between numbers that are not negative but a single one before -1.5.
  EXPECT_EQ(readText(path()),
            " 7  1  12.5  101  0  200  0  301  0  401  0  501  0  601  0  701  0  801 -1.5 \r\n");
}

TEST_F(DayTotalsTest, ASaveAfterALoadGivesBackWhatWasLoaded) {
  // Picked for the edges of a single and of its print form: the largest finite value, a subnormal
  // (2.938736e-39), 2^24, and values that print with and without an exponent.
  const std::vector<float> values{
      3,       1,   0.1f,          101, 1e-5f,    201, 123456.7f,     301, -0.25f, 401,
      1.5e10f, 501, 3.4028235e38f, 601, 16777216, 701, 2.938736e-39f, 801, -1e7f};
  df::NumberFile out;
  out.openForWriting(path());
  for (float v : values) out.writeLine({v});  // one number a line
  out.close();

  df::DayTotals totals;
  ASSERT_EQ(load(totals), df::TotalsLoadResult::Loaded);
  totals.save(path());
  EXPECT_EQ(readText(path()),
            " 3  1  0.1  101  1E-05  201  123456.7  301 -0.25  401  1.5E+10  501  3.4028235E+38 "
            " 601  16777216  701  2.938736E-39  801 -1E+07 \r\n");
  df::DayTotals again;
  ASSERT_EQ(load(again), df::TotalsLoadResult::Loaded);
  // Compared as bits, since the printed digits must read back as the identical single for a load
  // and save to leave other programs' numbers unchanged.
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(again.numbers()[i]),
              std::bit_cast<std::uint32_t>(values[i]))
        << "number " << i + 1;
}

// The file holds 0 to 24. The load stops after 18, so 19 to 24 are not in memory and the rewritten
// line lacks them.
TEST_F(DayTotalsTest, MoreThanNineteenNumbersAreDroppedByTheSave) {
  df::DayTotals totals;
  ASSERT_EQ(loadText(numbers(25), totals), df::TotalsLoadResult::Loaded);
  totals.save(path());
  EXPECT_EQ(readText(path()),
            " 0  1  2  3  4  5  6  7  8  9  10  11  12  13  14  15  16  17  18 \r\n");
}

// Two runs changed the same day; the other saved first. This run's save takes
// the larger end pointer and the sum of the list as the calendar holds it; a
// day only this run changed keeps this run's numbers, and a run alone never
// asks for the calendar.
TEST_F(DayTotalsTest, ADaySavedByAnotherRunMeanwhileGetsTheSumOfItsList) {
  df::DayTotals mine, theirs;
  // Both objects load the same start, where Tuesday (index 1) has end pointer 3 and total 4. Their
  // save moves it to 104 and 30 behind the back of mine.
  ASSERT_EQ(loadText(numbers(19), mine), df::TotalsLoadResult::Loaded);
  ASSERT_EQ(load(theirs), df::TotalsLoadResult::Loaded);
  theirs.setEndPointer(1, 104);
  theirs.setDayTotal(1, 30);
  theirs.save(path());
  const std::string savedByThem = readText(path());

  std::vector<std::pair<int, float>> asked;
  // Plays the calendar: notes which day and end pointer it is asked for and answers 77, which is
  // neither run's total (30 and 12) nor their sum, so a 77 in the file can only have come from
  // here.
  const df::DayListSum listSum = [&](int dayIndex, float endPointer) {
    asked.push_back({dayIndex, endPointer});
    return 77.0f;
  };
  // One end pointer lies below the 104 already saved and one above it, so the larger is once
  // theirs (104) and once this run's (106).
  for (float myEnd : {103.0f, 106.0f}) {
    SCOPED_TRACE(myEnd);
    asked.clear();
    // The save at the end of the previous round changed the file, so the other run's version is
    // put back first.
    writeText(path(), savedByThem);
    // A copy of mine still counts from the old load, which is how the save can tell that Tuesday
    // moved on disk in the meantime.
    df::DayTotals run = mine;
    run.setEndPointer(1, myEnd);
    run.setDayTotal(1, 12);
    // Friday (index 4) is changed by this run alone: its numbers go in as they are and the
    // calendar is not asked about it.
    run.setEndPointer(4, 420);
    run.setDayTotal(4, 9);
    run.save(path(), listSum);
    df::DayTotals result;
    ASSERT_EQ(load(result), df::TotalsLoadResult::Loaded);
    EXPECT_EQ(result.endPointer(1), std::max(104.0f, myEnd));
    EXPECT_EQ(result.dayTotal(1), 77.0f);
    EXPECT_EQ(result.endPointer(4), 420.0f);
    EXPECT_EQ(result.dayTotal(4), 9.0f);
    // Exactly one question, and with the merged end pointer: the sum has to cover the list up to
    // the larger end, not up to this run's own.
    EXPECT_EQ(asked, (std::vector<std::pair<int, float>>{{1, std::max(104.0f, myEnd)}}));
  }

  // The other run replaced a job within Tuesday's list: only its total moved.
  df::DayTotals before, within;
  ASSERT_EQ(loadText(numbers(19), before), df::TotalsLoadResult::Loaded);
  // The end pointer stays at 3 in both runs, so the clash shows in the total alone. A save that
  // compared end pointers only would overwrite the 30 with 12.
  within = before;
  within.setDayTotal(1, 30);
  within.save(path());
  asked.clear();
  df::DayTotals run = before;
  run.setDayTotal(1, 12);
  run.save(path(), listSum);
  df::DayTotals result;
  ASSERT_EQ(load(result), df::TotalsLoadResult::Loaded);
  EXPECT_EQ(result.dayTotal(1), 77.0f);
  EXPECT_EQ(asked, (std::vector<std::pair<int, float>>{{1, before.endPointer(1)}}));

  df::DayTotals alone;
  // Loaded after the last save, so the file still matches what this object read. Its own numbers
  // are then final, and the line on disk is exactly its memory.
  ASSERT_EQ(load(alone), df::TotalsLoadResult::Loaded);
  alone.setEndPointer(1, 110);
  alone.setDayTotal(1, 5);
  asked.clear();
  alone.save(path(), listSum);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(readText(path()), df::NumberFile::lineOf(alone.numbers()));
}

TEST_F(DayTotalsTest, TheSaveKeepsOtherRunsDaysAndTheLeadingValue) {
  const std::string start = numbers(19);
  df::DayTotals mine, theirs;
  ASSERT_EQ(loadText(start, mine), df::TotalsLoadResult::Loaded);
  ASSERT_EQ(load(theirs), df::TotalsLoadResult::Loaded);

  theirs.setEndPointer(1, 150);  // another station arranges Tuesday
  theirs.setDayTotal(1, 75.5f);
  theirs.save(path());
  // A program of the system changes the leading value and Sunday meanwhile.
  df::DayTotals other;
  // Loaded after their save, so it already holds Tuesday's 150 and 75.5. saveWhole() writes every
  // number from memory, and an object loaded earlier would undo them.
  ASSERT_EQ(load(other), df::TotalsLoadResult::Loaded);
  other.setLeadingValue(42);
  other.setEndPointer(6, 650);
  other.saveWhole(path());

  // In memory, mine still has the starting values for the leading value, Tuesday and Sunday. Its
  // save must write Friday's pair and take the others from the file.
  mine.setEndPointer(4, 420);  // this run changed Friday only
  mine.setDayTotal(4, 9);
  mine.save(path());

  df::DayTotals result;
  ASSERT_EQ(load(result), df::TotalsLoadResult::Loaded);
  EXPECT_EQ(result.leadingValue(), 42.0f);
  EXPECT_EQ(result.endPointer(1), 150.0f);
  EXPECT_EQ(result.dayTotal(1), 75.5f);
  EXPECT_EQ(result.endPointer(6), 650.0f);
  EXPECT_EQ(result.endPointer(4), 420.0f);
  EXPECT_EQ(result.dayTotal(4), 9.0f);
  // Days that no run touched keep the starting numbers: 1 for the first end pointer and 18 for the
  // last total.
  EXPECT_EQ(result.endPointer(0), 1.0f);
  EXPECT_EQ(result.dayTotal(8), 18.0f);
}

TEST_F(DayTotalsTest, AFileWithoutNineteenNumbersIsSavedFromMemoryWhole) {
  df::DayTotals totals;
  ASSERT_EQ(loadText(numbers(19), totals), df::TotalsLoadResult::Loaded);
  // Day index 3 has its total at number 8, so the 8 in the expected line becomes 5.
  totals.setDayTotal(3, 5);
  // An empty file, one with seven numbers and one with a token that is no number: none can be
  // merged with, so the save writes all nineteen from memory and does not pass on the read error.
  for (const std::string& damaged : {std::string(""), numbers(7), std::string("1 2 X")}) {
    writeText(path(), damaged);
    totals.save(path());
    EXPECT_EQ(readText(path()),
              " 0  1  2  3  4  5  6  7  5  9  10  11  12  13  14  15  16  17  18 \r\n")
        << damaged;
  }
}

TEST_F(DayTotalsTest, TheSaveKeepsThePermissionBitsAndLeavesNoTemporaryFile) {
  // 0666 is the telling case: under a common umask such as 022 a newly created file would lose
  // write permission for group and others, so the mode has to be set explicitly.
  for (mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0600}, mode_t{0666}}) {
    df::DayTotals totals;
    ASSERT_EQ(loadText(numbers(19), totals), df::TotalsLoadResult::Loaded);
    ASSERT_EQ(chmod(path().c_str(), mode), 0);
    totals.setDayTotal(0, 1);
    totals.save(path());
    struct stat st {};
    ASSERT_EQ(stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(testing_support::temporariesOf(path()), std::vector<std::string>{});
  }
}

// Where the saving user may give the new file the old one's group (root may,
// so may a member of that group), other users of that group can still write it.
TEST_F(DayTotalsTest, TheSaveKeepsTheGroupWhereItMay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a group this user may give away";
  df::DayTotals totals;
  ASSERT_EQ(loadText(numbers(19), totals), df::TotalsLoadResult::Loaded);
  // An owner of -1 leaves the owner unchanged and sets the group alone.
  ASSERT_EQ(chown(path().c_str(), static_cast<uid_t>(-1), 4321), 0);
  // Set after the group, because chown can clear the set-group-ID bit that 02664 includes.
  ASSERT_EQ(chmod(path().c_str(), 02664), 0);
  totals.setDayTotal(0, 1);
  totals.save(path());
  struct stat st {};
  ASSERT_EQ(stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 4321u);
  EXPECT_EQ(st.st_mode & 07777, 02664u);
}

TEST_F(DayTotalsTest, ADayIndexOutsideZeroToEightIsError9) {
  df::DayTotals totals;
  // The nearest indexes outside the range on either side. No load is needed, as the index is
  // refused whatever the object holds.
  for (int index : {-1, 9}) {
    try {
      totals.setDayTotal(index, 1);
      ADD_FAILURE() << index;
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), rt::kSubscriptOutOfRange);
    }
  }
}

}  // namespace
