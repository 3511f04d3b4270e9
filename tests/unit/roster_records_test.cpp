// The job roster and roster counts records as the other programs store them.
#include "datafiles/roster_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Pins the stored bytes of JOBS2 and COUNTER5 in both directions: handmade bytes are read through
// the record functions, then new records are written and the file compared. The files are created
// first, if need be empty, because open does not create them. A job takes 139 bytes, 135 of
// description and 4 of value.
TEST(RosterRecords, CountsRecordHoldsMemberCountThenJobCount) {
  TempDir dir;
  writeBytes(dir / "COUNTER5", {0x05, 0x00, 0x0C, 0x00});
  df::RecordFile file;
  file.open((dir / "COUNTER5").string(), df::kRosterCountsRecordLength, df::rosterCountsLayout());
  df::RosterCounts counts = df::readRosterCounts(file);
  EXPECT_EQ(counts.memberCount, 5.0f);
  EXPECT_EQ(counts.jobCount, 12.0f);
}

TEST(RosterRecords, AJobIsItsWholeDescriptionThenItsValue) {
  TempDir dir;
  // The description holds whatever the other programs put there: bytes of
  // every kind, and blanks at the end that count.
  std::string description = "SWEEP THE YARD\x01\xE9\x80";
  description.resize(df::kDescriptionWidth, ' ');
  // Job 1 is filler, so a read from the wrong record or offset would bring x into the result.
  std::string content(df::kJobRecordLength, 'x');  // job 1
  content += description;
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end.
  content += std::string("\x00\x00\x48\x87", 4);
  const Bytes bytes(content.begin(), content.end());
  writeBytes(dir / "JOBS2", bytes);

  df::RecordFile file;
  df::FieldLayout layout = df::jobLayout();
  EXPECT_EQ(layout.recordLength(), 139);
  file.open((dir / "JOBS2").string(), df::kJobRecordLength, layout);
  df::JobRecord job = df::readJob(file, 2);
  EXPECT_EQ(job.description, description);
  EXPECT_EQ(job.description.size(), 135u);
  EXPECT_EQ(job.value, 100.0f);
  EXPECT_EQ(job.valueBytes, (df::MbfBytes{0x00, 0x00, 0x48, 0x87}));
}

TEST(RosterRecords, NewJobsAndCountsAreWrittenAsTheyAreRead) {
  TempDir dir;
  writeBytes(dir / "JOBS2", {});
  writeBytes(dir / "COUNTER5", {});
  df::RecordFile jobs;
  jobs.open((dir / "JOBS2").string(), df::kJobRecordLength, df::jobLayout());
  df::writeNewJob(jobs, 1, "MOP", 100);
  // The five surplus characters must not run into the value, whose four bytes stay zero.
  df::writeNewJob(jobs, 2, std::string(140, 'X'), 0);  // cut to the field
  std::string expected = "MOP" + std::string(132, ' ') + std::string("\x00\x00\x48\x87", 4);
  expected += std::string(135, 'X') + std::string(4, '\0');
  // The file is still open here, so each write has to reach it without waiting for a close.
  EXPECT_EQ(readBytes(dir / "JOBS2"), Bytes(expected.begin(), expected.end()));

  df::RecordFile counts;
  counts.open((dir / "COUNTER5").string(), df::kRosterCountsRecordLength, df::rosterCountsLayout());
  df::writeRosterCounts(counts, {5, 300});
  // 300 is 0x012C, stored low byte first as 2C 01.
  EXPECT_EQ(readBytes(dir / "COUNTER5"), (Bytes{0x05, 0x00, 0x2C, 0x01}));
}

}  // namespace
