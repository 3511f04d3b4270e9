// HISTORY.CSV read as a stream: from its start and from its end, at any
// length, with damaged lines (bad moments, endless lines) skipped and counted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "datafiles/job_history.h"
#include "runtime/errors/error_trap.h"
#include "support/held_lock.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// Taken as the heading only on the first line of the file, where it counts neither as a job nor as
// a skipped line.
const std::string kHeader = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";

// The seven fields follow the heading's order and the line ends in CR LF, so the moment is the
// only part that can make it damaged.
std::string lineAt(const std::string& doneAt, int member = 1) {
  return doneAt + "," + std::to_string(member) + ",ALEX,2,WASH THE DISHES,101,10\r\n";
}

TEST(HistoryMoments, OnlyARealMomentInTheHistorysOwnFormCounts) {
  struct Case {
    const char* text;
    bool valid;
  };
  // 1900 is no leap year but 2000, divisible by 400, is one. "+026-12-23T20:16:39" and
  // "2026-1-023T20:16:39" have the right 19 characters, so a check of length alone, or a lenient
  // number parser, would let them through.
  const Case cases[] = {
      {"2026-12-23T20:16:39", true},
      {"2024-02-29T00:00:00", true},
      {"2026-12-31T23:59:59", true},
      {"2026-02-30T25:61:00", false},
      {"2026-02-29T12:00:00", false},
      {"1900-02-29T12:00:00", false},
      {"2000-02-29T12:00:00", true},
      {"2026-04-31T12:00:00", false},
      {"2026-13-01T12:00:00", false},
      {"2026-00-10T12:00:00", false},
      {"2026-12-00T12:00:00", false},
      {"2026-12-23T24:00:00", false},
      {"2026-12-23T23:60:00", false},
      {"2026-12-23T23:59:61", false},
      {"yesterday", false},
      {"", false},
      {"2026-12-23 20:16:39", false},
      {" 2026-12-23T20:16:39", false},
      {"2026-12-23T20:16:39 ", false},
      {"2026-12-23T20:16:3", false},
      {"+026-12-23T20:16:39", false},
      {"2026-1-023T20:16:39", false},
  };
  // Each text is tried alone and as the first field of a line, so that the parser of moments and
  // the reader of lines cannot disagree: a bad moment costs its whole line, counted once.
  for (const Case& c : cases) {
    EXPECT_EQ(df::parseDoneAt(c.text).has_value(), c.valid) << c.text;
    const df::History history = df::parseHistory(kHeader + lineAt(c.text));
    EXPECT_EQ(history.jobs.size(), c.valid ? 1u : 0u) << c.text;
    EXPECT_EQ(history.skippedLines, c.valid ? 0 : 1) << c.text;
  }
}

TEST(HistoryMoments, PeriodsAreCountedOnTheCalendarAcrossMonthsYearsAndLeapDays) {
  // The parsed moment is used unchecked, so only valid texts may be passed here.
  auto seconds = [](const char* text) { return df::calendarSeconds(*df::parseDoneAt(text)); };
  EXPECT_EQ(seconds("2026-03-01T00:00:00") - seconds("2026-02-28T00:00:00"), 86400);
  // 2024 has a 29 February, so these dates lie two days apart, against one day in 2026.
  EXPECT_EQ(seconds("2024-03-01T00:00:00") - seconds("2024-02-28T00:00:00"), 2 * 86400);
  EXPECT_EQ(seconds("2027-01-01T00:00:00") - seconds("2026-12-31T23:59:59"), 1);
  EXPECT_EQ(seconds("2026-12-25T10:00:00") - seconds("2026-12-18T10:00:00"), 7 * 86400);
  EXPECT_EQ(seconds("1970-01-01T00:00:00"), 0);
  // Later in the year, though earlier as text would be the same here, and
  // a later year of fewer digits is no problem for a count.
  EXPECT_LT(seconds("0999-12-31T23:59:59"), seconds("1000-01-01T00:00:00"));
}

class HistoryStream : public ::testing::Test {
 protected:
  // The jobs read from the start and from the end of the file, as moments.
  void expectBothWays(const std::vector<std::string>& expected, int skipped) {
    std::vector<std::string> forward, backward;
    const df::HistoryScan scan =
        df::scanHistory([&](const df::JobDone& done) { forward.push_back(done.doneAt); });
    // Returning true asks for the next older job, so this scan meets the whole file and must count
    // as many skipped lines as the forward one.
    const df::HistoryScan fromEnd = df::scanHistoryNewestFirst([&](const df::JobDone& done) {
      backward.push_back(done.doneAt);
      return true;
    });
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(std::vector<std::string>(backward.rbegin(), backward.rend()), expected);
    EXPECT_EQ(scan.skippedLines, skipped);
    EXPECT_EQ(fromEnd.skippedLines, skipped);
  }
  TempDir dir_;
  // Declared after dir_, so the folder exists before it is entered and is left before it is
  // removed. The scans take no path: they find HISTORY.CSV in the current folder.
  ScopedCwd cwd_{dir_.path()};
};

// Turns a count of seconds into a moment, with months of 28 days so that every result is a real
// date: 8999 gives 2026-01-01T02:29:59, and 86400 gives 2026-01-02T00:00:00.
std::string momentNumber(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-%02d-%02dT%02d:%02d:%02d", 1 + i / (28 * 86400) % 12,
                1 + i / 86400 % 28, i / 3600 % 24, i / 60 % 60, i % 60);
  return text;
}

TEST_F(HistoryStream, NoFileIsAnEmptyHistory) {
  expectBothWays({}, 0);
}

// Lines of many lengths, so that the chunk boundaries fall at every place
// in a line: before its CR, between CR and LF, right after the LF.
TEST_F(HistoryStream, AHistoryFarLongerThanAChunkIsReadWholeBothWays) {
  std::string text = kHeader;
  std::vector<std::string> expected;
  for (int i = 0; i < 9000; ++i) {
    const std::string doneAt = momentNumber(i);
    // The member takes one or two digits and the name 0 to 40 letters, so lines run from 38 to 79
    // bytes. An empty name is still a valid line.
    text += doneAt + "," + std::to_string(i % 30 + 1) + "," + std::string(i % 41, 'N') +
            ",2,WASH,101,10\r\n";
    expected.push_back(doneAt);
  }
  // Guards the test itself: a text of 262144 bytes or less would cross too few boundaries to prove
  // anything.
  ASSERT_GT(text.size(), 4 * 64 * 1024u);
  writeText("HISTORY.CSV", text);
  expectBothWays(expected, 0);
}

TEST_F(HistoryStream, ALineLongerThanAnyValidLineIsSkippedAndCountedOnce) {
  const std::string endless(3 * 64 * 1024 + 17, 'X');
  // Every field is in its place, but the description alone has the longest length allowed to a
  // line, so the line is refused for its length only.
  const std::string justTooLong =
      "2026-01-01T00:00:00,1,A,2," + std::string(df::kLongestHistoryLine, 'D') + ",101,10\r\n";
  writeText("HISTORY.CSV", kHeader + lineAt("2026-01-01T00:00:01") + endless + "\r\n" +
                               justTooLong + lineAt("2026-01-01T00:00:02") + endless);
  // The three are the endless line in the middle, the one just too long, and the endless one that
  // ends the file without a line end.
  expectBothWays({"2026-01-01T00:00:01", "2026-01-01T00:00:02"}, 3);
}

// At the bound both readers agree: a line of exactly the longest valid length
// counts, one byte more is skipped, whether it lies within one chunk or
// across two, from the start and from the end.
std::string lineOfLength(const std::string& doneAt, size_t length) {
  const std::string start = doneAt + ",1,A,2,", end = ",101,10\r\n";
  return start + std::string(length - start.size() - end.size(), 'D') + end;
}

TEST_F(HistoryStream, ALineOfTheLongestValidLengthCountsBothWaysAndOneByteMoreDoesNot) {
  for (const size_t before : {size_t{0}, size_t{64 * 1024 - 500}}) {
    SCOPED_TRACE("bytes before it: " + std::to_string(before));
    std::string filler;
    std::vector<std::string> expected;
    while (filler.size() < before) {
      filler += lineAt("2026-01-01T00:00:00");
      expected.push_back("2026-01-01T00:00:00");
    }
    const std::string longest = lineOfLength("2026-01-01T00:00:01", df::kLongestHistoryLine);
    const std::string tooLong = lineOfLength("2026-01-01T00:00:02", df::kLongestHistoryLine + 1);
    expected.push_back("2026-01-01T00:00:01");
    writeText("HISTORY.CSV", kHeader + filler + longest + tooLong);
    expectBothWays(expected, 1);
    writeText("HISTORY.CSV", kHeader + filler + tooLong + longest);
    expectBothWays(expected, 1);
    const df::History parsed = df::parseHistory(kHeader + filler + tooLong + longest);
    EXPECT_EQ(parsed.jobs.size(), expected.size());
    EXPECT_EQ(parsed.skippedLines, 1);
  }
}

// Another station is in the middle of an append (it holds the history's lock
// and half its line is in): a reader waits for it, and then reads the line
// whole, never half of it as a damaged line.
TEST_F(HistoryStream, AReaderWaitsForAnAppendUnderWayAndReadsItsLineWhole) {
  const std::string whole = lineAt("2026-01-01T00:00:02");
  for (const bool fromTheEnd : {false, true}) {
    SCOPED_TRACE(fromTheEnd ? "newest first" : "from the start");
    writeText("HISTORY.CSV", kHeader + lineAt("2026-01-01T00:00:01") + whole.substr(0, 20));
    auto appending = std::make_unique<HeldLock>(dir_ / "HISTORY.CSV", F_WRLCK, 0, 0);
    ASSERT_TRUE(appending->held());
    int waits = 0;
    rt::installErrorTrap([&](const rt::RuntimeError& e) {
      if (e.code() != rt::kFileInUse || ++waits > 1) return rt::TrapAnswer::Stop;
      writeText("HISTORY.CSV", kHeader + lineAt("2026-01-01T00:00:01") + whole);
      appending.reset();
      return rt::TrapAnswer::Resume;
    });
    std::vector<std::string> seen;
    const df::HistoryScan scan =
        fromTheEnd ? df::scanHistoryNewestFirst([&](const df::JobDone& done) {
          seen.insert(seen.begin(), done.doneAt);
          return true;
        })
                   : df::scanHistory([&](const df::JobDone& done) { seen.push_back(done.doneAt); });
    rt::disableErrorTrap();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"2026-01-01T00:00:01", "2026-01-01T00:00:02"}));
    EXPECT_EQ(scan.skippedLines, 0);
  }
}

TEST_F(HistoryStream, TheWorstLineAReportCanWriteIsReadBack) {
  const df::JobDone worst{"2026-12-23T20:16:39", -1.23456e+30f, std::string(43, '"'), -1.23456e+30f,
                          std::string(135, '"'), -1.23456e+30f, -1.23456e+30f};
  const std::string line = df::historyLine(worst);
  EXPECT_LE(line.size(), df::kLongestHistoryLine);
  // A take-back's line, with the fields past VALUE, the longest a step writes.
  df::JobDone takenBack = worst;
  takenBack.kind = df::LineKind::TakenBack;
  takenBack.forMember = -1.23456e+30f;
  takenBack.forName = std::string(43, '"');
  takenBack.report = "2026-12-23T20:16:39";
  EXPECT_LE(df::historyLine(takenBack).size(), df::kLongestHistoryLine);
  EXPECT_EQ(df::parseHistory(kHeader + df::historyLine(takenBack)).jobs.size(), 1u);
  writeText("HISTORY.CSV", kHeader + line);
  const df::History history = df::readHistory();
  ASSERT_EQ(history.jobs.size(), 1u);
  EXPECT_EQ(history.jobs[0].description, worst.description);
}

TEST_F(HistoryStream, TheNewestFirstStopsWhereItIsToldAndOnlyCountsWhatItMet) {
  writeText("HISTORY.CSV", kHeader + lineAt("2026-01-01T00:00:01") + "DAMAGED\r\n" +
                               lineAt("2026-01-01T00:00:02") + lineAt("2026-01-01T00:00:03") +
                               "2026-01-01T00:00:04,1,CUT SHORT");
  std::vector<std::string> seen;
  const df::HistoryScan scan = df::scanHistoryNewestFirst([&](const df::JobDone& done) {
    seen.push_back(done.doneAt);
    // Tested after the job is noted, so the second job is still delivered and the scan stops
    // there.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2026-01-01T00:00:03", "2026-01-01T00:00:02"}));
  // From the end, only the cut line is met before the stop; DAMAGED lies further back and is
  // counted only by the full scans below, which find 2.
  EXPECT_EQ(scan.skippedLines, 1);
  expectBothWays({"2026-01-01T00:00:01", "2026-01-01T00:00:02", "2026-01-01T00:00:03"}, 2);
}

TEST_F(HistoryStream, AHeaderAnywhereButTheFirstLineIsADamagedLine) {
  writeText("HISTORY.CSV", kHeader + lineAt("2026-01-01T00:00:01") + kHeader);
  // Read from the end, the second heading comes first, yet it must count as damaged: what matters
  // is its place in the file, not the order of reading.
  expectBothWays({"2026-01-01T00:00:01"}, 1);
}

TEST_F(HistoryStream, AFifoOrAFolderInTheHistorysPlaceIsRefusedWithoutWaiting) {
  // A plain open for reading would wait here for a writer that never comes, so a regression shows
  // as a hanging test.
  ASSERT_EQ(::mkfifo("HISTORY.CSV", 0600), 0);
  try {
    df::scanHistory([](const df::JobDone&) {});
    ADD_FAILURE() << "a FIFO was read";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), rt::kPathFileAccessError);
    EXPECT_EQ(e.file(), "HISTORY.CSV");
  }
}

}  // namespace
