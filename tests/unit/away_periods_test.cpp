// The members' away periods: AWAY.DAT's bytes, its reading of a damaged or
// planted file, and the questions the share-out asks of it.
#include "datafiles/away_periods.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "datafiles/data_set_builder.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace {

using testing_support::errorCodeOf;
using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

// Dereferences the parse result without a check, so the text must be a real date in the exact
// written form; a mistyped literal is undefined behaviour here, not a failed expectation.
df::Date on(const char* text) {
  return *df::parseDate(text);
}

TEST(CalendarDates, TextAndWeekdays) {
  EXPECT_EQ(df::dateText(on("2027-01-04")), "2027-01-04");
  EXPECT_EQ(df::dayNumberOf(on("2027-01-04")), 1) << "a Monday";
  EXPECT_EQ(df::dayNumberOf(on("2027-01-10")), 7) << "a Sunday";
  EXPECT_EQ(df::mondayOf(on("2027-01-10")), on("2027-01-04"));
  // 2027-01-01 is a Friday, so its Monday lies four days back, in the old year.
  EXPECT_EQ(df::mondayOf(on("2027-01-01")), on("2026-12-28")) << "across the year's end";
  // Only ten characters with two-digit month and day, hyphens and a day that exists will parse:
  // 2027 is no leap year, while 2028 below is.
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-00-10", "0000-01-01", "2027-1-04",
                          "2027/01/04", "2027-01-0x", "", "2027-01-044"})
    EXPECT_FALSE(df::parseDate(bad)) << bad;
  EXPECT_TRUE(df::parseDate("2028-02-29"));
}

TEST(AwayPeriods, WrittenAsFixedLinesSortedByMemberAndFirstDayAndReadBack) {
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  EXPECT_TRUE(df::readAwayPeriods(path).empty()) << "no file: nobody is away";
  // The periods go in out of order, member 12 before member 2 and January before December, so the
  // sorted text below can only come from the writing.
  ASSERT_EQ(df::addAwayPeriod({12, on("2027-02-01"), on("2027-02-07")}, path),
            df::AwayChange::Done);
  ASSERT_EQ(df::addAwayPeriod({2, on("2027-01-11"), on("2027-01-17")}, path), df::AwayChange::Done);
  // First and last may be the same day: a period of one day.
  ASSERT_EQ(df::addAwayPeriod({2, on("2026-12-30"), on("2026-12-30")}, path), df::AwayChange::Done);
  // A line is 28 bytes: the member right-aligned in five columns, a space, ten for the first day,
  // a space, ten for the last, and the newline.
  EXPECT_EQ(readText(path),
            "    2 2026-12-30 2026-12-30\n"
            "    2 2027-01-11 2027-01-17\n"
            "   12 2027-02-01 2027-02-07\n");
  const df::AwayPeriods periods = df::readAwayPeriods(path);
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[1], (df::AwayPeriod{2, on("2027-01-11"), on("2027-01-17")}));
  EXPECT_EQ(df::periodsOf(periods, 2).size(), 2u);
  EXPECT_TRUE(df::periodsOf(periods, 3).empty());
}

TEST(AwayPeriods, RefusedChangesLeaveTheFileAsItWas) {
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  EXPECT_EQ(df::removeAwayPeriod(1, on("2027-01-11"), path), df::AwayChange::NotFound);
  EXPECT_FALSE(std::filesystem::exists(path)) << "a refusal makes no file";
  ASSERT_EQ(df::addAwayPeriod({1, on("2027-01-11"), on("2027-01-17")}, path), df::AwayChange::Done);
  const std::string before = readText(path);
  // Against the kept 11th to 17th, the first two cases share just one end day, as both ends belong
  // to a period, and the third lies wholly inside. The 20th to the 19th touches no kept day, so
  // only the order of its own days can refuse it.
  const struct {
    df::AwayPeriod period;
    df::AwayChange result;
  } cases[] = {
      {{1, on("2027-01-17"), on("2027-01-20")}, df::AwayChange::Overlaps},
      {{1, on("2027-01-01"), on("2027-01-11")}, df::AwayChange::Overlaps},
      {{1, on("2027-01-12"), on("2027-01-13")}, df::AwayChange::Overlaps},
      {{1, on("2027-01-20"), on("2027-01-19")}, df::AwayChange::LastBeforeFirst},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(df::addAwayPeriod(c.period, path), c.result) << df::dateText(c.period.first);
    EXPECT_EQ(readText(path), before);
  }
  // A period is found by its member and its exact first day. The 12th is a day within the period
  // but does not start it, and the 11th starts none for member 2.
  EXPECT_EQ(df::removeAwayPeriod(1, on("2027-01-12"), path), df::AwayChange::NotFound);
  EXPECT_EQ(df::removeAwayPeriod(2, on("2027-01-11"), path), df::AwayChange::NotFound);
  EXPECT_EQ(readText(path), before);
  EXPECT_EQ(df::addAwayPeriod({2, on("2027-01-12"), on("2027-01-13")}, path), df::AwayChange::Done)
      << "another member's days are theirs";
  EXPECT_EQ(df::removeAwayPeriod(1, on("2027-01-11"), path), df::AwayChange::Done);
  EXPECT_EQ(readText(path), "    2 2027-01-12 2027-01-13\n");
}

TEST(AwayPeriods, AChangedPeriodMayOverlapItsOldDaysButNoOtherPeriod) {
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  ASSERT_EQ(df::addAwayPeriod({1, on("2027-01-11"), on("2027-01-17")}, path), df::AwayChange::Done);
  ASSERT_EQ(df::addAwayPeriod({1, on("2027-02-01"), on("2027-02-03")}, path), df::AwayChange::Done);
  // The new days share the 13th to the 17th with the period they replace, so the overlap check has
  // to leave that period out and look only at the member's others.
  EXPECT_EQ(df::changeAwayPeriod(on("2027-01-11"), {1, on("2027-01-13"), on("2027-01-20")}, path),
            df::AwayChange::Done);
  const std::string changed =
      "    1 2027-01-13 2027-01-20\n"
      "    1 2027-02-01 2027-02-03\n";
  EXPECT_EQ(readText(path), changed);
  // The period to change is named by its old first day and the member in the new one. After the
  // change above nothing starts on the 11th any more, member 2 has no period at all, and an end on
  // 1 February meets the first day of the second period.
  const struct {
    const char* first;
    df::AwayPeriod changed;
    df::AwayChange result;
  } refused[] = {
      {"2027-01-11", {1, on("2027-01-11"), on("2027-01-12")}, df::AwayChange::NotFound},
      {"2027-01-13", {2, on("2027-01-13"), on("2027-01-14")}, df::AwayChange::NotFound},
      {"2027-01-13", {1, on("2027-01-13"), on("2027-02-01")}, df::AwayChange::Overlaps},
      {"2027-01-13", {1, on("2027-01-13"), on("2027-01-12")}, df::AwayChange::LastBeforeFirst},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(df::changeAwayPeriod(on(c.first), c.changed, path), c.result) << c.first;
    EXPECT_EQ(readText(path), changed);
  }
}

TEST(AwayPeriods, TheFileHoldsAsManyPeriodsAsItsBoundAndNoMore) {
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  df::AwayPeriods full;
  // One-day periods on consecutive days never overlap: i = 0 gives 2020-01-01 and i = 31 gives
  // 2020-02-01. The full file is written in one go instead of by one add for each period.
  for (size_t i = 0; i < df::kMostAwayPeriods; ++i) {
    const df::Date day = on("2020-01-01") + std::chrono::days{i};
    full.push_back({1, day, day});
  }
  writeText(path, df::awayFileContent(full));
  EXPECT_EQ(df::readAwayPeriods(path).size(), df::kMostAwayPeriods);
  // Another member with days in the right order, so neither an overlap nor the order can be the
  // reason for the refusal.
  EXPECT_EQ(df::addAwayPeriod({2, on("2030-01-01"), on("2030-01-02")}, path), df::AwayChange::Full);
}

TEST(AwayPeriods, ADamagedOrPlantedFileIsError72AndNothingIsTakenFromIt) {
  const std::string good = "    2 2027-01-11 2027-01-17\n";
  const char* damaged[] = {
      "    2 2027-01-11 2027-01-17",      // cut short
      "    2 2027-01-11 2027-01-17\r\n",  // a line of another length
      "    2 2027-01-17 2027-01-11\n",    // last before first
      "    0 2027-01-11 2027-01-17\n",    // no member 0
      "   02 2027-01-11 2027-01-17\n",    // not as written
      "   -2 2027-01-11 2027-01-17\n",    //
      "     2027-01-11 2027-01-17\n\n",   //
      "    2 2027-02-30 2027-03-01\n",    // no such day
      "    2 2027-01-11x2027-01-17\n",    //
      "    2\t2027-01-11 2027-01-17\n",   //
      "    2 2027-01-11 2027-01-17\0",    //
  };
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  for (const char* bytes : damaged) {
    // Exactly 28 bytes are taken from each text, so the file is always two line lengths, 56 bytes,
    // and a text without a newline ends in its terminating NUL. A new entry needs at least 27
    // characters, or this reads past its end.
    writeText(path, good + std::string(bytes, 28));
    EXPECT_EQ(errorCodeOf([&] { df::readAwayPeriods(path); }), rt::kDamagedFile) << bytes;
    // Adding has to read the file first, so it meets the same error and must not write the good
    // line back without the damaged one.
    EXPECT_EQ(errorCodeOf([&] {
                df::addAwayPeriod({3, on("2027-01-11"), on("2027-01-12")}, path);
              }),
              rt::kDamagedFile);
    EXPECT_EQ(readText(path), good + std::string(bytes, 28)) << "left as it was";
  }
  writeText(path, std::string(df::kMostAwayPeriods * 28 + 28, ' '));
  EXPECT_EQ(errorCodeOf([&] { df::readAwayPeriods(path); }), rt::kDamagedFile) << "too long";

  // The name must be free first, as mkfifo fails on one that exists. A plain open of a FIFO for
  // reading waits for a writer, and with none here the test would hang.
  ASSERT_EQ(unlink(path.c_str()), 0);
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
  EXPECT_EQ(errorCodeOf([&] { df::readAwayPeriods(path); }), rt::kPathFileAccessError)
      << "a FIFO neither blocks nor passes for a file";
}

TEST(AwayPeriods, AwayOnTheirDaysAndDaysPresentInARange) {
  const df::AwayPeriods periods = *df::awayPeriodsIn(
      "    1 2027-01-06 2027-01-08\n"
      "    1 2027-01-10 2027-01-20\n"
      "    2 2027-01-01 2027-01-31\n");
  // Both end days count as away, the 9th falls between two periods of member 1, and member 3 has
  // none.
  const struct {
    int member;
    const char* date;
    bool away;
  } days[] = {{1, "2027-01-05", false}, {1, "2027-01-06", true},  {1, "2027-01-08", true},
              {1, "2027-01-09", false}, {1, "2027-01-10", true},  {1, "2027-01-21", false},
              {2, "2027-01-15", true},  {3, "2027-01-15", false}, {2, "2027-02-01", false}};
  for (const auto& d : days) EXPECT_EQ(df::isAway(periods, d.member, on(d.date)), d.away) << d.date;

  const df::Date monday = on("2027-01-04"), sunday = on("2027-01-10");
  // Of the seven days member 1 is away on the 6th, 7th, 8th and 10th, which leaves three. The
  // second period runs on to the 20th, but only its day inside the range is taken off.
  EXPECT_EQ(df::daysPresent(periods, 1, monday, sunday), 3) << "Mon, Tue and Sat";
  EXPECT_EQ(df::daysPresent(periods, 2, monday, sunday), 0);
  EXPECT_EQ(df::daysPresent(periods, 3, monday, sunday), 7);
  EXPECT_EQ(df::daysPresent(periods, 1, sunday, monday), 0) << "an empty range";
  EXPECT_EQ(df::daysPresent(periods, 1, on("2027-01-07"), on("2027-01-07")), 0);

  // Reading accepts overlapping periods, though adding one is refused, so the count must cope with
  // them. The 5th to the 8th are four days away, 7 - 4 = 3; adding up the lengths, 4 + 2, would
  // leave 1.
  const df::AwayPeriods overlapping = *df::awayPeriodsIn(
      "    1 2027-01-05 2027-01-08\n"
      "    1 2027-01-06 2027-01-07\n");
  EXPECT_EQ(df::daysPresent(overlapping, 1, monday, sunday), 3)
      << "a day of two periods counts as away once";
}

// Stations recording at once each keep their period: the file is changed
// whole under its lock, and one held by another station is waited out as the
// programs' trap waits (error 70, then again).
TEST(AwayPeriods, StationsRecordingAtOnceKeepEveryPeriod) {
  TempDir dir;
  const std::string path = (dir / "AWAY.DAT").string();
  constexpr int kStations = 8;
  std::vector<pid_t> children;
  for (int station = 1; station <= kStations; ++station) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set in the child after the fork, so the test process keeps its own trap. Any error other
      // than the file being in use stops the station.
      rt::installErrorTrap([](const rt::RuntimeError& e) {
        return e.code() == rt::kFileInUse ? rt::TrapAnswer::Resume : rt::TrapAnswer::Stop;
      });
      for (int week = 0; week < 5; ++week) {
        // Three days from each Monday, from 4 to 6 January up to 1 to 3 February, so a station's
        // periods never overlap and each add must be Done.
        const df::Date first = on("2027-01-04") + std::chrono::days{7 * week};
        if (df::addAwayPeriod({station, first, first + std::chrono::days{2}}, path) !=
            df::AwayChange::Done)
          _exit(1);
      }
      // The child leaves by _exit, which runs no destructors: returning would let it remove the
      // shared folder and go on with the remaining tests. Its exit status is how the parent learns
      // of a failure.
      _exit(0);
    }
    children.push_back(child);
  }
  // Waiting starts only once all stations are running; waiting inside the loop above would run
  // them one after another and test no contention.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const df::AwayPeriods periods = df::readAwayPeriods(path);
  // Eight stations with five periods each make 40; a station writing over another's change would
  // leave fewer.
  EXPECT_EQ(periods.size(), static_cast<size_t>(5 * kStations));
  for (int station = 1; station <= kStations; ++station)
    EXPECT_EQ(df::periodsOf(periods, station).size(), 5u) << station;
}

TEST(AwayPeriods, ANewDataSetStartsWithoutTheOldOnesPeriods) {
  TempDir dir;
  // The calls below name no folder and work in the current one, so the test has to stand in its
  // own folder first.
  testing_support::ScopedCwd cwd(dir.path());
  writeText(dir / "AWAY.DAT", "    2 2027-01-11 2027-01-17\n");
  df::writeDataSet(df::samplePlan());
  EXPECT_FALSE(std::filesystem::exists(dir / "AWAY.DAT"));
  EXPECT_TRUE(df::readAwayPeriods().empty());
}

}  // namespace
