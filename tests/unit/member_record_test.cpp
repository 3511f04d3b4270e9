// The member record: its decoded fields, and the opaque bytes that every
// rewrite keeps.
#include "datafiles/member_record.h"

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

constexpr size_t kLength = df::kMemberRecordLength;

// Six member records of bytes that differ from record to record and offset to
// offset, with the integer fields set to the values of `fields`.
Bytes memberFile(const std::vector<std::pair<size_t, int>>& fieldsOfRecord5) {
  Bytes bytes(6 * kLength);
  // The same offset in the next record differs by 131 * 131 plus 43 or 44, which is 52 or 53
  // modulo 256. A record written to its neighbour's place, or bytes shifted by one, therefore
  // shows up in a comparison.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + i / 3);
  for (auto [offset, value] : fieldsOfRecord5) {
    // Integers are stored low byte first, two bytes each: 415 becomes 9F 01. Records count from 1,
    // so record 5 starts at byte 4 * 131 = 524.
    bytes[4 * kLength + offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[4 * kLength + offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  return bytes;
}

// Record 5 with current job 7 at slot 205, and entries 0 to 2 in use; entries
// 3 to 10 hold job 1 at position NONE.
std::vector<std::pair<size_t, int>> recordFiveFields() {
  // Pairs of offset and value. The entries start at 87 and take four bytes each, the job at 87 +
  // 4e and the position at 89 + 4e, so entry 2 has job 9 at 95 and position 415 at 97.
  std::vector<std::pair<size_t, int>> fields{{83, 7}, {85, 205}, {87, 3}, {89, 110},
                                             {91, 4}, {93, 320}, {95, 9}, {97, 415}};
  for (size_t e = 3; e < 11; ++e) {
    fields.push_back({87 + 4 * e, 1});
    fields.push_back({89 + 4 * e, 32767});
  }
  return fields;
}

// Each test starts from a fresh RECORDS1 and keeps the bytes first written in original_, to
// compare with the file after a rewrite.
class MemberRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = memberFile(recordFiveFields());
    writeBytes(dir_ / "RECORDS1", original_);
    file_.open((dir_ / "RECORDS1").string(), df::kMemberRecordLength, df::memberLayout());
  }
  // Reads the file itself, not through file_, so the tests close file_ before they call this.
  Bytes recordFive() {
    Bytes all = readBytes(dir_ / "RECORDS1");
    return Bytes(all.begin() + 4 * kLength, all.begin() + 5 * kLength);
  }
  Bytes originalRecordFive() const {
    return Bytes(original_.begin() + 4 * kLength, original_.begin() + 5 * kLength);
  }
  TempDir dir_;
  Bytes original_;
  df::RecordFile file_;
};

TEST_F(MemberRecordTest, LayoutAddsUpTo131WithTheScheduleAtTheEnd) {
  df::FieldLayout layout = df::memberLayout();
  EXPECT_EQ(layout.recordLength(), 131);
  EXPECT_EQ(layout.offset(df::member::kCurrentJob), 83);
  EXPECT_EQ(layout.offset(df::member::kCurrentPosition), 85);
  for (int e = 0; e < df::kScheduleLength; ++e) {
    // Job and position fields alternate, two for each entry. For entry 10 they are fields 20 and
    // 21 counted from the first, at offsets 127 and 129, and the last one's two bytes end the
    // record at 131.
    EXPECT_EQ(layout.offset(df::member::kFirstScheduleField + 2 * e), 87 + 4 * e);
    EXPECT_EQ(layout.offset(df::member::kFirstScheduleField + 2 * e + 1), 89 + 4 * e);
  }
  // Entry 10 is the last four bytes of the record.
  EXPECT_EQ(layout.offset(df::member::kFirstScheduleField + 21), 129);
}

TEST_F(MemberRecordTest, ReadGivesCurrentJobPositionAndSchedule) {
  // The stored integers come out as floats, and the unused entries are handed over as they stand,
  // job 1 at 32767, not left out.
  df::MemberRecord m = df::readMember(file_, 5);
  EXPECT_EQ(m.currentJob, 7.0f);
  EXPECT_EQ(m.currentPosition, 205.0f);
  EXPECT_EQ(m.schedule[0].job, 3.0f);
  EXPECT_EQ(m.schedule[0].position, 110.0f);
  EXPECT_EQ(m.schedule[2].position, 415.0f);
  for (size_t e = 3; e < 11; ++e) {
    EXPECT_EQ(m.schedule[e].job, 1.0f);
    EXPECT_EQ(m.schedule[e].position, 32767.0f);
  }
}

TEST_F(MemberRecordTest, ANewCurrentJobAndScheduleKeepTheFirst83Bytes) {
  // Reading first matters: the rewrite takes the whole member, so whatever the test does not
  // change has to come from the file.
  df::MemberRecord m = df::readMember(file_, 5);
  m.currentJob = 12;
  m.currentPosition = 108;
  m.schedule[1] = {12, 150};
  m.schedule[10] = {22, 900};
  df::rewriteMember(file_, 5, m);
  file_.close();
  Bytes now = recordFive(), before = originalRecordFive();
  EXPECT_EQ(Bytes(now.begin(), now.begin() + 83), Bytes(before.begin(), before.begin() + 83));
  EXPECT_EQ(Bytes(now.begin() + 83, now.begin() + 87), (Bytes{12, 0, 108, 0}));
  // Entry 1 lies at 87 + 4 = 91. Entry 10 is the record's last four bytes, where 900 is 0x0384 and
  // so stored as 84 03.
  EXPECT_EQ(Bytes(now.begin() + 91, now.begin() + 95), (Bytes{12, 0, 150, 0}));
  EXPECT_EQ(Bytes(now.end() - 4, now.end()), (Bytes{22, 0, 0x84, 0x03}));
}

// Job 7 at slot 205 goes back as it was read, so bytes 83 to 86 must come out the same as well.
// Only entry 3 changes, at 87 + 12 = 99, where 500 is stored as F4 01.
TEST_F(MemberRecordTest, WhenTheCurrentJobStaysTheFirst87BytesAreKept) {
  df::MemberRecord m = df::readMember(file_, 5);
  m.schedule[3] = {5, 500};
  df::rewriteMember(file_, 5, m);
  file_.close();
  Bytes now = recordFive(), before = originalRecordFive();
  EXPECT_EQ(Bytes(now.begin(), now.begin() + 87), Bytes(before.begin(), before.begin() + 87));
  EXPECT_EQ(Bytes(now.begin() + 99, now.begin() + 103), (Bytes{5, 0, 0xF4, 0x01}));
}

TEST_F(MemberRecordTest, TheOtherRecordsAreUntouched) {
  df::MemberRecord m = df::readMember(file_, 5);
  m.schedule[0] = {2, 2};
  df::rewriteMember(file_, 5, m);
  file_.close();
  Bytes now = readBytes(dir_ / "RECORDS1");
  // The size is checked first, since the ranges below need a file of full length; it also shows
  // that the rewrite neither lengthened nor shortened the file.
  ASSERT_EQ(now.size(), original_.size());
  EXPECT_EQ(Bytes(now.begin(), now.begin() + 4 * kLength),
            Bytes(original_.begin(), original_.begin() + 4 * kLength));
  // Record 6 starts at byte 655, right behind the rewritten one, so a write running past its
  // record would show here.
  EXPECT_EQ(Bytes(now.begin() + 5 * kLength, now.end()),
            Bytes(original_.begin() + 5 * kLength, original_.end()));
}

}  // namespace
