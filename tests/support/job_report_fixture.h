#pragma once
// The folder of the job report's tests: Tuesday's jobs 2, 3 (once only, value
// 5) and 4 in slots 101 to 103, all BEA's, whose current job is the once-only
// one; and what the next program to look finds wrong with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/roster_records.h"
#include "support/programs_fixture.h"

namespace testing_support {

namespace fs = std::filesystem;

inline const std::string kTuesdayTotals =
    " 7  1  0  103  18  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n";
inline const std::string kTuesdayWithoutSlot102 =
    " 7  1  0  103  13  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n";
inline const std::string kRecorded = "RECORDED AS DONE ON ";
inline const std::string kNotRecorded =
    "THE JOB HAS NOT BEEN RECORDED: IT IS TO BE DONE ONLY ONCE, BUT THE\n"
    "DAY TOTALS CANNOT TAKE IT OFF THE CALENDAR\n";

// BEA with the once-only job 3 at 102 as current job and 4 at 103 to come.
inline Bytes beaAtTheOnceOnlyJob() {
  Bytes record = beaWithTuesdaysJobs();
  const Bytes tail{0x03, 0x00, 0x66, 0x00, 0x04, 0x00, 0x67, 0x00, 0x01, 0x00, 0xFF, 0x7F};
  std::copy(tail.begin(), tail.end(), record.begin() + 83);
  return record;
}

// BEA once the once-only job is done: 4 at 103 current, nothing to come.
inline Bytes beaAfterTheOnceOnlyJob() {
  Bytes record = beaWithTuesdaysJobs();
  const Bytes tail{0x04, 0x00, 0x67, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0xFF, 0x7F};
  std::copy(tail.begin(), tail.end(), record.begin() + 83);
  return record;
}

// Tuesday in the data set in `dir`: jobs 2, 3 (once only, value 5) and 4 in
// slots 101 to 103, all BEA's, with their day total.
inline void arrangeTuesday(const fs::path& dir) {
  Bytes calendar = readBytes(dir / "DATA4");
  const Bytes tuesday{0x00, 0x00, 0x20, 0x84, 0x02, 0x00, 0x02, 0x00, 0xFF, 0x7F,   // 101
                      0x00, 0x00, 0x20, 0x83, 0x03, 0x00, 0x02, 0x00, 0xFE, 0x7F,   // 102
                      0x00, 0x00, 0x40, 0x82, 0x04, 0x00, 0x02, 0x00, 0xFF, 0x7F};  // 103
  std::copy(tuesday.begin(), tuesday.end(), calendar.begin() + 1000);
  writeBytes(dir / "DATA4", calendar);
  writeText(dir / "DATA3", kTuesdayTotals);
}

class JobReport : public ProgramSession {
 protected:
  // Tuesday: jobs 2, 3 (once only, value 5) and 4 in slots 101 to 103, all
  // BEA's, whose current job is the once-only one.
  void SetUp() override {
    makeSample();
    arrangeTuesday(dir_.path());
    setMember(2, beaAtTheOnceOnlyJob());
    calendar_ = readBytes(dir_ / "DATA4");
    members_ = readBytes(dir_ / "RECORDS1");
  }

  void putBack() {
    writeBytes(dir_ / "DATA4", calendar_);
    writeBytes(dir_ / "RECORDS1", members_);
    fs::remove(dir_ / "DATA3");  // a FIFO, it may be
    writeText(dir_ / "DATA3", kTuesdayTotals);
    fs::remove(dir_ / "HISTORY.CSV");
    fs::remove(dir_ / "REPORTS.DAT");
  }

  Bytes slot(size_t n) { return recordOf(readBytes(dir_ / "DATA4"), 10, n); }
  size_t linesInHistory() {
    if (!fs::exists(dir_ / "HISTORY.CSV")) return 0;
    return df::parseHistory(readText(dir_ / "HISTORY.CSV")).jobs.size();
  }

  // What is wrong with the folder as the next program to look finds it, or "".
  std::string disagreement() {
    settle();
    const size_t lines = linesInHistory();
    const Bytes bea = member(2);
    const bool movedOn = bea == beaAfterTheOnceOnlyJob();
    const bool off = slot(102) == kBlankSlot;
    const std::string totals = readText(dir_ / "DATA3");
    if (lines > 1) return "the job is in the history twice";
    if (!movedOn && bea != beaAtTheOnceOnlyJob()) return "BEA's record is garbled";
    if ((lines == 1) != movedOn) return "the history and the schedule disagree";
    if (off != (totals == kTuesdayWithoutSlot102)) return "a day total unequal to its list";
    if (!off && (slot(102) != recordOf(calendar_, 10, 102) || totals != kTuesdayTotals))
      return "the calendar is garbled";
    if (off && lines == 0) return "off the calendar, but not recorded";
    return "";
  }

  // Tuesday arranged again (slot 103 holds job 5 for nobody now) and job 6 at
  // slot 801 given to BEA though her list does not hold it (dropped from a
  // full list).
  void rearrangeTuesday() {
    putBack();
    Bytes calendar = readBytes(dir_ / "DATA4");
    const Bytes slot103{0x00, 0x00, 0x40, 0x82, 0x05, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
    const Bytes slot801{0x00, 0x00, 0x00, 0x82, 0x06, 0x00, 0x02, 0x00, 0xFF, 0x7F};
    std::copy(slot103.begin(), slot103.end(), calendar.begin() + 102 * 10);
    std::copy(slot801.begin(), slot801.end(), calendar.begin() + 800 * 10);
    writeBytes(dir_ / "DATA4", calendar);
    writeText(dir_ / "DATA3",
              " 7  1  0  103  18  200  0  300  0  400  0  500  0  600  0  700  0  801  2 \r\n");
  }
  // BEA's record once the tidy has made it agree with that calendar.
  static Bytes beaTidied() {
    Bytes record = beaAtTheOnceOnlyJob();
    const Bytes list{0x02, 0x00, 0x65, 0x00, 0x06, 0x00, 0x21, 0x03, 0x01, 0x00, 0xFF, 0x7F};
    std::copy(list.begin(), list.end(), record.begin() + 87);
    return record;
  }

  // The next program to hold BEA's record settles a step cut short.
  void settle() {
    ScopedCwd here(dir_.path());
    df::RecordFile members, calendar;
    df::openMemberFile(members);
    df::openCalendar(calendar);
    df::readSettledMember(members, calendar, 2);
    members.close();
    calendar.close();
  }
  bool noteSet() {
    ScopedCwd here(dir_.path());
    return df::pendingReportOf(2).has_value();
  }

  Bytes calendar_, members_;
};

}  // namespace testing_support
