// HISTORY.CSV: the lines written, what reading makes of damaged files, and the
// append that is whole or not there at all.
#include "datafiles/job_history.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "runtime/files/append_file.h"
#include "support/test_support.h"

using namespace testing_support;

namespace {

// Pins the exact bytes a finished job is written as, reads good and damaged text back, and then
// works on a real file in a temporary directory. kAlex is the line for alexWashedUp() and kBea a
// second known line; whole, cut or joined, they make up expected files and damaged input. The file
// tests run in the HistoryFile fixture, where df::appendJobDone and df::readHistory find
// HISTORY.CSV in the current directory.
const std::string kHeader = "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r\n";
const std::string kAlex = "2026-12-23T20:16:39,1,ALEX,2,WASH THE DISHES,101,10\r\n";
const std::string kBea = "2026-12-24T08:00:00,2,BEA,4,WATER THE PLANTS,801,0.1\r\n";

df::JobDone alexWashedUp() {
  return {"2026-12-23T20:16:39", 1, "ALEX     ", 2, "WASH THE DISHES   ", 101, 10};
}

TEST(JobHistory, ALineHoldsTheStoredTextsWithoutTrailingBlanksAndNumbersWithoutBlanks) {
  EXPECT_EQ(df::historyHeader(), kHeader);
  EXPECT_EQ(df::historyLine(alexWashedUp()), kAlex);
  // A comma or quote puts the field in quotes with inner quotes doubled. CR and LF become one
  // blank each, so a record stays on one line.
  df::JobDone odd{"2026-12-23T20:16:39", 3, "O'NEIL, \"JO\"", 7, "LINE\r\nEND  ", 950, 2.5f};
  EXPECT_EQ(df::historyLine(odd),
            "2026-12-23T20:16:39,3,\"O'NEIL, \"\"JO\"\"\",7,LINE  END,950,2.5\r\n");
}

// A name may hold any byte (anyone can write RECORDS1): the history holds no
// control byte, which `cat HISTORY.CSV` would hand to the terminal, and
// printable text, accented or not, reads back as it was typed.
TEST(JobHistory, TextsHoldNoControlByteAndPrintableTextReadsBackAsTyped) {
  struct Case {
    std::string stored, written;
  };
  // Some literals are split because a hex escape takes in all hex digits after it, and B, E and A
  // are such digits. The bytes C2 9B are one control character in UTF-8 and give a single question
  // mark.
  const Case cases[] = {
      {"\x1b]0;OWNED\x07"
       "BEA",
       "?]0;OWNED?BEA"},
      {"\x1b[2JX\x7f", "?[2JX?"},
      {"\tTAB", "?TAB"},
      {std::string("NUL\0X", 5), "NUL?X"},
      {"C1 \xc2\x9b"
       "31m",
       "C1 ?31m"},
      {"Ram\xc3\xadrez, Caf\xc3\xa9 \xe6\x97\xa5", "Ram\xc3\xadrez, Caf\xc3\xa9 \xe6\x97\xa5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    df::JobDone done = alexWashedUp();
    done.name = c.stored;
    done.description = c.stored;
    const std::string line = df::historyLine(done);
    // The length 8 puts the NUL into the searched set. CR and LF are left out since they end the
    // line.
    EXPECT_EQ(line.find_first_of(std::string("\x01\x02\x07\x08\t\x1b\x7f\0", 8)),
              std::string::npos);
    const df::History history = df::parseHistory(kHeader + line);
    ASSERT_EQ(history.jobs.size(), 1u);
    EXPECT_EQ(history.jobs[0].name, c.written);
    EXPECT_EQ(history.jobs[0].description, c.written);
  }
}

TEST(JobHistory, NamesAndDescriptionsASpreadsheetWouldRunAreWrittenAsTextAndReadAsStored) {
  // The stored '-2 gets a second apostrophe, so reading can take off exactly one and return the
  // original. The numbers -1 and -2.5 are written bare.
  const df::JobDone formula{"2026-12-23T20:16:39", 3, "=HYPERLINK(\"X\")", 7, "'-2", -1, -2.5f};
  const std::string line = df::historyLine(formula);
  EXPECT_EQ(line, "2026-12-23T20:16:39,3,\"'=HYPERLINK(\"\"X\"\")\",7,''-2,-1,-2.5\r\n");
  const df::History history = df::parseHistory(kHeader + line);
  ASSERT_EQ(history.jobs.size(), 1u);
  EXPECT_EQ(history.jobs[0].name, formula.name);
  EXPECT_EQ(history.jobs[0].description, formula.description);
  EXPECT_EQ(history.jobs[0].value, -2.5f);
}

TEST(JobHistory, ReadingKeepsEveryWholeLineAndCountsTheOthers) {
  struct Case {
    const char* what;
    std::string text;
    size_t jobs;
    int skipped;
  };
  // The cut inside the last number leaves "0." and no line ending: seven fields, which must not
  // pass for a finished job. The unclosed quote must not swallow the ALEX line after it. An empty
  // line counts as skipped, an empty text does not.
  const Case cases[] = {
      {"no file yet", "", 0, 0},
      {"header only", kHeader, 0, 0},
      {"two lines", kHeader + kAlex + kBea, 2, 0},
      {"no header", kAlex + kBea, 2, 0},
      {"last line cut short by a crash", kHeader + kAlex + kBea.substr(0, 30), 1, 1},
      {"cut inside the last number", kHeader + kAlex + kBea.substr(0, kBea.size() - 3), 1, 1},
      {"a cut line an append started after", kHeader + kAlex.substr(0, 20) + "\n" + kBea, 1, 1},
      {"a field short", kHeader + "2026-12-23T20:16:39,1,ALEX,2,WASH,101\r\n" + kBea, 1, 1},
      {"a field too many", kHeader + "2026-12-23T20:16:39,1,A,2,W,101,10,X\r\n" + kBea, 1, 1},
      {"a number that is none", kHeader + "2026-12-23T20:16:39,ONE,A,2,W,101,10\r\n", 0, 1},
      {"an unclosed quote", kHeader + "2026-12-23T20:16:39,1,\"A,2,W,101,10\r\n" + kAlex, 1, 1},
      {"an empty line", kHeader + "\r\n" + kAlex, 1, 1},
      {"not CSV at all",
       std::string("\x7f"
                   "ELF\x01\x02\n\x00\x00\n",
                   10),
       0, 2},
  };
  for (const Case& c : cases) {
    const df::History history = df::parseHistory(c.text);
    EXPECT_EQ(history.jobs.size(), c.jobs) << c.what;
    EXPECT_EQ(history.skippedLines, c.skipped) << c.what;
  }
  const df::History two = df::parseHistory(kHeader + kAlex + kBea);
  EXPECT_EQ(two.jobs[1].doneAt, "2026-12-24T08:00:00");
  EXPECT_EQ(two.jobs[1].member, 2);
  EXPECT_EQ(two.jobs[1].name, "BEA");
  EXPECT_EQ(two.jobs[1].description, "WATER THE PLANTS");
  EXPECT_EQ(two.jobs[1].slot, 801);
  EXPECT_EQ(two.jobs[1].value, 0.1f);
}

class HistoryFile : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

TEST_F(HistoryFile, TheFirstAppendMakesTheFileWithItsHeaderAndNewFilesPermissions) {
  // umask() tells the old mask only while setting a new one, so it is put back at once. A mask of
  // 022 makes the expected permissions 0666 & ~022 = 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_FALSE(df::appendJobDone(alexWashedUp()).has_value());
  df::JobDone bea{"2026-12-24T08:00:00", 2, "BEA", 4, "WATER THE PLANTS", 801, 0.1f};
  EXPECT_FALSE(df::appendJobDone(bea).has_value());
  EXPECT_EQ(readText("HISTORY.CSV"), kHeader + kAlex + kBea);
  struct stat st;
  ASSERT_EQ(::stat("HISTORY.CSV", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(df::readHistory().jobs.size(), 2u);
}

TEST_F(HistoryFile, AnAppendAfterALineCutShortStartsALineOfItsOwn) {
  // The 25 characters end right after BEA; the append keeps them and adds one LF before its own
  // line.
  writeText("HISTORY.CSV", kHeader + kBea.substr(0, 25));
  EXPECT_FALSE(df::appendJobDone(alexWashedUp()).has_value());
  EXPECT_EQ(readText("HISTORY.CSV"), kHeader + kBea.substr(0, 25) + "\n" + kAlex);
  const df::History history = df::readHistory();
  ASSERT_EQ(history.jobs.size(), 1u);
  EXPECT_EQ(history.jobs[0].name, "ALEX");
  EXPECT_EQ(history.skippedLines, 1);
}

// In a child process, so that the limit on file sizes is the child's alone:
// an append that cannot be written whole leaves the file as it was.
TEST_F(HistoryFile, AnAppendThatDoesNotFitIsCutBackAndReportedAsADiskFull) {
  const std::string before = kHeader + std::string(3000, 'X') + "\r\n";
  writeText("HISTORY.CSV", before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the
    // append can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The file has 3050 bytes and the limit is 3060, so 10 of the new line's 53 bytes still fit
    // and must be taken off again.
    const rlimit limit{before.size() + 10, before.size() + 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const auto failure = df::appendJobDone(alexWashedUp());
    // _exit skips the destructors and exit handlers copied from the parent. The exit code carries
    // the result: 0 as expected, 1 another failure or none, 2 limit not set.
    _exit(failure && failure->code() == rt::kDiskFull && failure->file() == "HISTORY.CSV" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(readText("HISTORY.CSV"), before);
}

}  // namespace
