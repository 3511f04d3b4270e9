// A job report is whole or not made at all: every failing call of a report
// (a full disk, an I/O error, an interrupted call) either leaves everything
// as it was and says so, or records the job, moves the schedule on and, for a
// once-only job, takes its slot off the calendar with the day's total
// lowered. A once-only report whose DATA3 cannot take it is refused before
// anything is written; a record changed since it was shown is not reported on.
#include "datafiles/job_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "datafiles/job_history.h"
#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "programs/signon/job_done.h"
#include "runtime/files/system_calls.h"
#include "support/failing_calls.h"
#include "support/job_report_fixture.h"
#include "support/planner_fixture.h"
#include "support/programs_fixture.h"

using namespace testing_support;

namespace {

// Every call of the report's kinds fails in turn, the first, the second...
// until the report makes no more of them.
TEST_F(JobReport, EveryFailingCallLeavesTheReportWholeOrUndoneAndSaysWhich) {
  const Call calls[] = {Call::Open,   Call::Pwrite,        Call::Ftruncate,
                        Call::Fsync,  Call::FsyncOfFolder, Call::Close,
                        Call::Rename, Call::Link,          Call::Unlink};
  int runs = 0;
  for (const Call call : calls) {
    for (const int error : {ENOSPC, EIO, EINTR}) {
      for (int passing = 0;; ++passing) {
        SCOPED_TRACE("call " + std::to_string(static_cast<int>(call)) + ", errno " +
                     std::to_string(error) + ", after " + std::to_string(passing));
        putBack();
        std::optional<signon::JobDoneReport> report;
        bool reached = false;
        {
          ScopedCwd here(dir_.path());
          df::RecordFile members, jobs, calendar;
          df::openMemberFile(members);
          df::openJobRoster(jobs);
          df::openCalendar(calendar);
          {
            FailingCall fails(call, error, passing);
            try {
              report = signon::reportJobDone({members, jobs, calendar, 7}, 2, 3, 102);
            } catch (const rt::RuntimeError&) {
              // Stopped in the middle, as the program stops at its report.
            }
            reached = fails.calls() > passing;
          }
          members.close();
          jobs.close();
          calendar.close();
        }
        ++runs;
        ASSERT_EQ(disagreement(), "");
        if (report) {
          const bool recorded = report->outcome == signon::ReportOutcome::Recorded;
          EXPECT_EQ(recorded, linesInHistory() == 1) << "the screen says what is not so";
          EXPECT_EQ(report->offTheCalendar, slot(102) == kBlankSlot);
          if (error == EINTR) {
            EXPECT_TRUE(recorded && report->offTheCalendar);
          }
          // The line's flush is the report's first: failing, nothing is recorded.
          if (call == Call::Fsync && passing == 0 && error != EINTR) {
            EXPECT_FALSE(recorded);
          }
        }
        if (!reached) break;
      }
    }
  }
  reportFigures("JobReport", std::to_string(runs) + " reports, each with one failing call");
}

// A report stopped after its line (its member record's write fails): the
// next program to look, CREW's list here, finishes it.
TEST_F(JobReport, AReportStoppedAfterItsLineIsFinishedByTheNextProgramToLook) {
  bool cutShort = false;
  for (int passing = 0; passing < 40 && !cutShort; ++passing) {
    putBack();
    {
      ScopedCwd here(dir_.path());
      df::RecordFile members, jobs, calendar;
      df::openMemberFile(members);
      df::openJobRoster(jobs);
      df::openCalendar(calendar);
      {
        FailingCall fails(Call::Pwrite, EIO, passing);
        EXPECT_NE(errorCodeOf([&] {
                    signon::reportJobDone({members, jobs, calendar, 7}, 2, 3, 102);
                  }),
                  -1);
      }
      cutShort = linesInHistory() == 1 && df::pendingReportOf(2) &&
                 readBytes(dir_ / "RECORDS1") == members_;
      members.close();
      jobs.close();
      calendar.close();
    }
  }
  ASSERT_TRUE(cutShort);
  SessionResult r = run("CREW", "1\n\n3\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.screen.find("     2  BEA         "), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    4      103\n"), std::string::npos) << r.screen;
  EXPECT_EQ(member(2), beaAfterTheOnceOnlyJob());
  EXPECT_EQ(slot(102), kBlankSlot);
  EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayWithoutSlot102);
  EXPECT_EQ(linesInHistory(), 1u);
  {
    ScopedCwd here(dir_.path());
    EXPECT_FALSE(df::pendingReportOf(2));
  }
}

// A once-only report checks DATA3 first: a FIFO, damaged totals or a file
// that cannot be replaced stop it before anything is written.
TEST_F(JobReport, AOnceOnlyReportThatDayTotalsCannotTakeChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> harm;
    const char* told;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const fs::path& data3) {
         fs::remove(data3);
         ASSERT_EQ(mkfifo(data3.c_str(), 0644), 0);
       },
       "(PATH/FILE ACCESS ERROR (ERROR 75) IN DATA3).\n"},
      {"damaged", [](const fs::path& data3) { writeText(data3, " 7  1  0  103  X \r\n"); },
       "(DAMAGED FILE (ERROR 72) IN DATA3).\n"},
      {"read-only", [](const fs::path& data3) { fs::permissions(data3, fs::perms::owner_read); },
       "(PATH/FILE ACCESS ERROR (ERROR 75) IN DATA3).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "read-only" && geteuid() == 0) continue;  // root writes it all
    putBack();
    c.harm(dir_ / "DATA3");
    const Bytes totalsBefore = fs::is_fifo(dir_ / "DATA3") ? Bytes{} : readBytes(dir_ / "DATA3");
    SessionResult r = run("SIGNON", "2\ny\n\nn\nn\n0\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.screen.find(kNotRecorded + c.told + "NOTHING HAS CHANGED."), std::string::npos)
        << r.screen;
    EXPECT_EQ(occurrences(r.screen, kRecorded), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "HISTORY.CSV"));
    EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members_);
    EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar_);
    if (!fs::is_fifo(dir_ / "DATA3")) {
      EXPECT_EQ(readBytes(dir_ / "DATA3"), totalsBefore);
    }
    fs::permissions(dir_ / "DATA3", fs::perms::owner_read | fs::perms::owner_write);
  }
}

// A limit on the size of the files SIGNON writes, met anywhere in the line:
// never a torn line, nor a signal that ends the program; the member is told
// and nothing changes.
TEST_F(JobReport, AFileSizeLimitAnywhereInTheLineLeavesNoPartOfIt) {
  std::string history = df::historyHeader();
  while (history.size() < 2000)
    history += "2026-12-20T10:00:00,1,ALEX,5,WATER THE PLANTS,801,2\r\n";
  const size_t line = 50;  // BEA's line is longer: a cut anywhere in its first 50 bytes
  for (size_t cut = 0; cut < line; cut += 7) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
    putBack();
    writeText(dir_ / "HISTORY.CSV", history);
    writeText(dir_ / "limited.sh", "#!/bin/sh\nexec prlimit --fsize=" +
                                       std::to_string(history.size() + cut) + " ./SIGNON\n");
    fs::permissions(dir_ / "limited.sh", fs::perms::owner_all);
    SessionResult r = runSession(dir_ / "limited.sh", dir_.path(), "2\ny\n\nn\nn\n0\n");
    if (r.errors.find("prlimit") != std::string::npos) GTEST_SKIP() << r.errors;
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.screen.find("TAKE IT (DISK FULL (ERROR 61) IN HISTORY.CSV).\n"), std::string::npos)
        << r.screen;
    EXPECT_EQ(readText(dir_ / "HISTORY.CSV"), history);
    EXPECT_EQ(readBytes(dir_ / "RECORDS1"), members_);
    EXPECT_EQ(readBytes(dir_ / "DATA4"), calendar_);
    EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
  }
}

// The writes a report makes reach the disk in the order that makes a machine
// stopping at any moment leave the report whole or undone: the note before
// the history's line (a line without its note counts again when the member
// reports once more), the note with the day total before DATA3 takes it, and
// the slot and the member record before the note is cleared.
std::vector<std::string>* notedCalls = nullptr;

std::string nameOfOpenFile(int fd) {
  std::error_code ignored;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).filename().string();
}

ssize_t notedPwrite(int fd, const void* buffer, size_t size, off_t offset) {
  notedCalls->push_back("write " + nameOfOpenFile(fd));
  return rt::realSystemCalls().pwrite(fd, buffer, size, offset);
}

int notedFsync(int fd) {
  notedCalls->push_back("flush " + nameOfOpenFile(fd));
  return rt::realSystemCalls().fsync(fd);
}

int notedRename(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  notedCalls->push_back("rename to " + fs::path(to).filename().string());
  return rt::realSystemCalls().renameat2(fromFolder, from, toFolder, to, flags);
}

// Where `call` is first (or last) found in `calls`; -1 when it is not there.
long indexOf(const std::vector<std::string>& calls, const std::string& call, bool last = false) {
  long found = -1;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i] != call) continue;
    found = static_cast<long>(i);
    if (!last) break;
  }
  return found;
}

// The first `call` after the call at `from`; -1 when there is none.
long firstAfter(const std::vector<std::string>& calls, const std::string& call, long from) {
  for (size_t i = static_cast<size_t>(from + 1); i < calls.size(); ++i)
    if (calls[i] == call) return static_cast<long>(i);
  return -1;
}

long flushAfter(const std::vector<std::string>& calls, const std::string& file, long from) {
  return firstAfter(calls, "flush " + file, from);
}

TEST_F(JobReport, ItsWritesReachTheDiskInTheOrderThatKeepsItWholeAcrossAPowerLoss) {
  for (const bool reportsFileThere : {false, true}) {
    SCOPED_TRACE(reportsFileThere ? "REPORTS.DAT there" : "no REPORTS.DAT yet");
    putBack();
    if (reportsFileThere) writeBytes(dir_ / "REPORTS.DAT", Bytes(24 * 3, 0));
    std::vector<std::string> calls;
    {
      ScopedCwd here(dir_.path());
      df::RecordFile members, jobs, calendar;
      df::openMemberFile(members);
      df::openJobRoster(jobs);
      df::openCalendar(calendar);
      notedCalls = &calls;
      rt::systemCalls().pwrite = notedPwrite;
      rt::systemCalls().fsync = notedFsync;
      rt::systemCalls().renameat2 = notedRename;
      const signon::JobDoneReport report =
          signon::reportJobDone({members, jobs, calendar, 7}, 2, 3, 102);
      rt::systemCalls() = rt::realSystemCalls();
      notedCalls = nullptr;
      ASSERT_EQ(report.outcome, signon::ReportOutcome::Recorded);
      ASSERT_TRUE(report.offTheCalendar);
      members.close();
      jobs.close();
      calendar.close();
    }
    std::string all;
    for (const std::string& call : calls) all += call + "\n";
    SCOPED_TRACE(all);
    const long mark = indexOf(calls, "write REPORTS.DAT");
    const long line = indexOf(calls, "write HISTORY.CSV");
    ASSERT_GE(mark, 0);
    ASSERT_GT(line, mark);
    const long markFlushed = flushAfter(calls, "REPORTS.DAT", mark);
    EXPECT_TRUE(markFlushed > mark && markFlushed < line) << "the note is not on disk first";
    const long totalNoted = firstAfter(calls, "write REPORTS.DAT", line);
    const long totalsSaved = indexOf(calls, "rename to DATA3");
    ASSERT_GT(totalNoted, line);
    ASSERT_GT(totalsSaved, totalNoted);
    const long totalFlushed = flushAfter(calls, "REPORTS.DAT", totalNoted);
    EXPECT_TRUE(totalFlushed > totalNoted && totalFlushed < totalsSaved)
        << "the day total's note is not on disk before DATA3 takes it";
    const long cleared = indexOf(calls, "write REPORTS.DAT", true);
    ASSERT_GT(cleared, totalsSaved);
    for (const std::string file : {"DATA4", "RECORDS1"}) {
      const long written = indexOf(calls, "write " + file, true);
      ASSERT_GE(written, 0) << file;
      const long flushed = flushAfter(calls, file, written);
      EXPECT_TRUE(flushed > written && flushed < cleared)
          << file << " is not on disk before the note is cleared";
    }
  }
}

// Between the screen and the "Y", another station changes BEA's record or
// the slot: only what is true then is done.
TEST_F(JobReport, WhatChangedSinceTheScreenDecidesTheReport) {
  struct Case {
    const char* what;
    size_t offset;  // in BEA's record, or in DATA4 with `inCalendar`
    Bytes bytes;
    bool inCalendar;
    bool recorded;
  };
  const Case cases[] = {
      {"only the current job", 83, {0x04, 0x00}, false, false},
      {"only the slot", 85, {0x67, 0x00}, false, false},
      // Slot 102 holds job 5 now, once only: the job is done, the slot stays.
      {"the slot's job", 101 * 10 + 4, {0x05, 0x00}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putBack();
    planner_fixture::LiveSession signon(dir_ / "SIGNON", dir_.path());
    signon.send("2\n");
    ASSERT_TRUE(signon.waitForScreenEnding("HAVE YOU DONE YOUR CURRENT JOB (Y/N)? ", 20));
    Bytes changedMember = beaAtTheOnceOnlyJob();
    Bytes changedCalendar = calendar_;
    if (c.inCalendar) {
      std::copy(c.bytes.begin(), c.bytes.end(), changedCalendar.begin() + c.offset);
      writeBytes(dir_ / "DATA4", changedCalendar);
    } else {
      std::copy(c.bytes.begin(), c.bytes.end(), changedMember.begin() + c.offset);
      setMember(2, changedMember);
    }
    signon.send("y\n");
    ASSERT_TRUE(signon.waitForScreenEnding("PRESS RETURN.", 20));
    signon.send("\nn\nn\n0\n");
    SessionResult r = signon.finish(20);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(occurrences(r.screen, kRecorded), c.recorded ? 1u : 0u) << r.screen;
    EXPECT_EQ(linesInHistory(), c.recorded ? 1u : 0u);
    EXPECT_EQ(member(2), c.recorded ? beaAfterTheOnceOnlyJob() : changedMember);
    EXPECT_EQ(readBytes(dir_ / "DATA4"), changedCalendar);
    EXPECT_EQ(readText(dir_ / "DATA3"), kTuesdayTotals);
    EXPECT_EQ(occurrences(r.screen, "IS NOW BLANK"), 0u);
  }
}

}  // namespace
