// RecordFile on real files in a temporary directory.
#include "datafiles/record_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "datafiles/member_record.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace {

using testing_support::errorCodeOf;

using Bytes = std::vector<std::uint8_t>;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Checks that records written through RecordFile land on the exact bytes expected, and that errors
// leave both the file and the record buffer as they were. A test lays down known bytes, opens them
// with a layout and a record length, moves records through the file's one buffer, then compares
// the raw file with bytes worked out by hand. Setters change the buffer alone; readRecord fills it
// from the file and writeRecord stores it at the given number, so the order of these calls decides
// what reaches the disk.
Bytes slice(const Bytes& bytes, size_t from, size_t length) {
  return Bytes(bytes.begin() + static_cast<long>(from),
               bytes.begin() + static_cast<long>(from + length));
}

// Bytes that tell their own offset apart: no two neighbours alike.
Bytes patterned(size_t length, std::uint8_t seed) {
  // Neighbours differ by 37, or by 38 where i / 7 steps up, both modulo 256, so data shifted by
  // one byte shows up in a comparison.
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 37 * i + i / 7);
  return bytes;
}

// GoogleTest builds a new fixture for each test, so no test sees a DATA4 left by another.
class RecordFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // A calendar file of `bytes`, opened as DATA4 is.
  df::RecordFile calendar(const Bytes& bytes) {
    // The file must exist before open, which refuses a missing one. Empty `bytes` give a calendar
    // of no records, and a second call in one test replaces the contents.
    writeBytes(dir_ / "DATA4", bytes);
    df::RecordFile file;
    file.open(path("DATA4"), df::kSlotRecordLength, df::slotLayout());
    return file;
  }
  TempDir dir_;
};

TEST_F(RecordFileTest, RecordNLiesAtByteNMinusOneTimesTheLength) {
  df::RecordFile file = calendar({});
  // Record 7 comes before 3 on purpose: it lengthens the file past a gap, and record 3 is then
  // written inside it. All four fields are set on each pass, so nothing is carried over from the
  // record before.
  for (float n : {1.0f, 7.0f, 3.0f}) {
    file.setReal(df::slot::kValue, n * 1.5f);
    file.setInt(df::slot::kJob, n);
    file.setInt(df::slot::kPerson, n + 100);
    file.setInt(df::slot::kFrequency, df::kOnce);
    file.writeRecord(n);
  }
  file.close();
  Bytes bytes = readBytes(dir_ / "DATA4");
  // The slices below reach up to byte 70, so a shorter file has to end the test here.
  ASSERT_EQ(bytes.size(), 70u) << "writing record 7 lengthened the file to 7 records";
  // The real has its exponent in the last byte, biased by 128, and the sign in place of the
  // leading mantissa bit: 1.5 is 0.75 * 2^1, giving 0x81 and 0x40. The integers are two bytes, low
  // byte first.
  EXPECT_EQ(slice(bytes, 0, 10), (Bytes{0x00, 0x00, 0x40, 0x81, 1, 0, 101, 0, 0xFE, 0x7F}));
  EXPECT_EQ(slice(bytes, 20, 10), (Bytes{0x00, 0x00, 0x10, 0x83, 3, 0, 103, 0, 0xFE, 0x7F}));
  EXPECT_EQ(slice(bytes, 60, 10), (Bytes{0x00, 0x00, 0x28, 0x84, 7, 0, 107, 0, 0xFE, 0x7F}));

  df::RecordFile again = calendar(bytes);
  again.readRecord(7);
  EXPECT_EQ(again.getReal(df::slot::kValue), 10.5f);
  EXPECT_EQ(again.getInt(df::slot::kPerson), 107.0f);
  again.readRecord(1);
  EXPECT_EQ(again.getInt(df::slot::kJob), 1.0f);
}

TEST_F(RecordFileTest, NineHundredBlankSlotsMakeNineThousandBytes) {
  df::RecordFile file = calendar({});
  // A float counts whole numbers exactly far beyond 900, so the loop neither skips nor repeats a
  // slot.
  for (float slot = 1; slot <= df::kSlotCount; ++slot)
    df::writeSlot(file, slot, df::SlotRecord::blank());
  file.close();
  Bytes bytes = readBytes(dir_ / "DATA4");
  ASSERT_EQ(bytes.size(), 9000u);
  // By field: value 0, job 1, then 0x7FFF for both person and frequency.
  const Bytes blank{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F};
  for (size_t slot = 0; slot < 900; ++slot)
    ASSERT_EQ(slice(bytes, slot * 10, 10), blank) << slot + 1;
}

TEST_F(RecordFileTest, OneBufferWrittenToSlots101To200GivesHundredIdenticalRecords) {
  df::RecordFile file = calendar(patterned(9000, 1));
  file.setRaw(df::slot::kValue, {0x00, 0x00, 0x48, 0x87});
  file.setInt(df::slot::kJob, 12);
  file.setInt(df::slot::kPerson, df::kNone);
  file.setInt(df::slot::kFrequency, df::kOnce);
  // The fields are set once, before the loop: a write leaves the buffer as it is, so the same ten
  // bytes go out each time. Slots 101 to 200 cover bytes 1000 to 1999.
  for (float slot = 101; slot <= 200; ++slot) file.writeRecord(slot);
  file.close();
  Bytes bytes = readBytes(dir_ / "DATA4");
  const Bytes slot{0x00, 0x00, 0x48, 0x87, 0x0C, 0x00, 0xFF, 0x7F, 0xFE, 0x7F};
  for (size_t n = 101; n <= 200; ++n) ASSERT_EQ(slice(bytes, (n - 1) * 10, 10), slot) << n;
  EXPECT_EQ(slice(bytes, 0, 1000), slice(patterned(9000, 1), 0, 1000))
      << "slots 1 to 100 untouched";
  EXPECT_EQ(slice(bytes, 2000, 7000), slice(patterned(9000, 1), 2000, 7000));
}

TEST_F(RecordFileTest, RawCopyOfAJobValueArrivesUnchanged) {
  Bytes jobs = patterned(2 * df::kJobRecordLength, 9);
  // A zero with its sign bit set: the exponent byte is 0, so it reads as 0 whatever the other bits
  // are. Comparing numbers could not show whether the 0x80 survived, which is why the bytes are
  // compared.
  const Bytes negativeZero{0x00, 0x00, 0x80, 0x00};
  // The value is the last four bytes of a job record, here of record 2.
  std::copy(negativeZero.begin(), negativeZero.end(), jobs.begin() + 2 * df::kJobRecordLength - 4);
  writeBytes(dir_ / "JOBS2", jobs);
  df::RecordFile jobFile;
  jobFile.open(path("JOBS2"), df::kJobRecordLength, df::jobLayout());
  df::RecordFile slots = calendar(Bytes(100, 0x55));

  jobFile.readRecord(2);
  EXPECT_EQ(jobFile.getReal(df::job::kValue), 0.0f);
  // Reading slot 4 first puts its 0x55 bytes in the buffer, so the write returns the other three
  // fields unchanged.
  slots.readRecord(4);
  slots.setRaw(df::slot::kValue, jobFile.getRaw(df::job::kValue));
  slots.writeRecord(4);
  slots.close();
  Bytes bytes = readBytes(dir_ / "DATA4");
  EXPECT_EQ(slice(bytes, 30, 4), negativeZero);
  EXPECT_EQ(slice(bytes, 34, 6), Bytes(6, 0x55)) << "the other fields as read";
}

TEST_F(RecordFileTest, AWriteStoresTheReadBytesOfEveryFieldNotSet) {
  const Bytes original = patterned(50, 3);
  df::RecordFile file = calendar(original);
  file.readRecord(3);
  file.setInt(df::slot::kPerson, 9);
  file.writeRecord(3);
  file.close();
  Bytes expected = original;
  // Record 3 starts at byte 20 and the person lies 6 bytes into it, so 9 is stored as 9, 0 at
  // bytes 26 and 27.
  expected[26] = 9;
  expected[27] = 0;
  EXPECT_EQ(readBytes(dir_ / "DATA4"), expected);
}

// A text too long for its field is cut at the last whole character that
// fits its bytes: the blank after it fills the field, and no screen or
// spreadsheet ever meets half an accented letter.
TEST_F(RecordFileTest, ATextCutToItsFieldKeepsEveryCharacterWhole) {
  writeBytes(dir_ / "RECORDS1", Bytes(df::kMemberRecordLength, 0));
  df::RecordFile file;
  file.open(path("RECORDS1"), df::kMemberRecordLength, df::memberLayout());
  std::string accented;
  for (int i = 0; i < 21; ++i) accented += "\xC3\xA9";  // é, 2 bytes
  const std::string threeBytes = "\xE2\x82\xAC";        // €
  const std::pair<std::string, std::string> cases[] = {
      {"X" + accented, "X" + accented},                                  // 43 bytes: as it is
      {"XY" + accented, "XY" + accented.substr(0, 40) + " "},            // 44: the last é goes
      {std::string(41, 'A') + threeBytes, std::string(41, 'A') + "  "},  // € from byte 42
  };
  for (const auto& [text, stored] : cases) {
    SCOPED_TRACE(text);
    // The buffer still holds the text of the case before, so the blanks must also overwrite what a
    // longer text left at the end of the field.
    file.setText(df::member::kOpaque3, text);
    EXPECT_EQ(file.getText(df::member::kOpaque3), stored);
  }
}

TEST_F(RecordFileTest, EveryReadFetchesTheRecordFromTheFile) {
  df::RecordFile mine = calendar(Bytes(30, 0));
  mine.readRecord(2);
  df::RecordFile other;
  other.open(path("DATA4"), df::kSlotRecordLength, df::slotLayout());
  other.setReal(df::slot::kValue, 100);
  other.setInt(df::slot::kJob, 5);
  other.setInt(df::slot::kPerson, 6);
  other.setInt(df::slot::kFrequency, 7);
  other.writeRecord(2);
  // `other` is still open here, so its write must have reached the file without a close, and this
  // read must not answer from the record 2 already in the buffer.
  mine.readRecord(2);
  EXPECT_EQ(mine.getReal(df::slot::kValue), 100.0f);
  EXPECT_EQ(mine.getInt(df::slot::kFrequency), 7.0f);
}

// The count seen at open answers what it is enough for; records another
// station added since are counted when it is not.
TEST_F(RecordFileTest, HoldsRecordsCountsTheRecordsAddedSinceItOpened) {
  df::RecordFile mine = calendar(Bytes(30, 0));
  df::RecordFile other;
  other.open(path("DATA4"), df::kSlotRecordLength, df::slotLayout());
  // Record 5 lengthens the file from 30 to 50 bytes while `mine` still has its count of 3.
  other.writeRecord(5);
  EXPECT_TRUE(mine.holdsRecords(3));
  EXPECT_TRUE(mine.holdsRecords(5));
  EXPECT_FALSE(mine.holdsRecords(6));
}

TEST_F(RecordFileTest, AMissingFileIsError53NamingIt) {
  df::RecordFile file;
  try {
    file.open(path("JOBS2"), df::kJobRecordLength, df::jobLayout());
    FAIL() << "opened a missing file";
  } catch (const rt::RuntimeError& e) {
    EXPECT_EQ(e.code(), rt::kFileNotFound);
    // The error carries the whole path given to open, not the bare file name.
    EXPECT_EQ(e.file(), path("JOBS2"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "JOBS2")) << "opening creates nothing";
}

TEST_F(RecordFileTest, ReadingPastTheEndOrAShortRecordIsError62AndKeepsTheBuffer) {
  // Ten whole slots at the opening; then another program cuts the file to
  // nine and a half.
  df::RecordFile file = calendar(patterned(100, 5));
  std::filesystem::resize_file(dir_ / "DATA4", 95);
  Bytes bytes = readBytes(dir_ / "DATA4");
  file.readRecord(2);
  // Record 10 starts at byte 90 and has only 5 of its 10 bytes left. Those five must not get into
  // the buffer, or the write below would store a mix of two records.
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(10); }), rt::kInputPastEnd);
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(11); }), rt::kInputPastEnd);
  EXPECT_EQ(errorCodeOf([&] { file.readRecord(900); }), rt::kInputPastEnd);
  file.writeRecord(1);  // the buffer still holds record 2
  file.close();
  Bytes expected = bytes;
  std::copy(bytes.begin() + 10, bytes.begin() + 20, expected.begin());
  EXPECT_EQ(readBytes(dir_ / "DATA4"), expected);
}

TEST_F(RecordFileTest, ARecordNumberThatIsNotWholeOrBelowOneIsError63) {
  const Bytes bytes = patterned(100, 7);
  df::RecordFile file = calendar(bytes);
  // NaN fails every ordered comparison, so a test for "below one" alone would let it through. 1e30
  // is whole and above one, yet far beyond any 64-bit integer, so it needs an upper limit.
  for (float n : {0.0f, -1.0f, 2.5f, 0.5f, 1.0001f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity(), 1e30f}) {
    EXPECT_EQ(errorCodeOf([&] { file.readRecord(n); }), rt::kBadRecordNumber) << n;
    EXPECT_EQ(errorCodeOf([&] { file.writeRecord(n); }), rt::kBadRecordNumber) << n;
  }
  file.close();
  // A refused write neither changes a byte nor lengthens the file.
  EXPECT_EQ(readBytes(dir_ / "DATA4"), bytes);
}

TEST_F(RecordFileTest, AFieldValueThatOverflowsLeavesTheBufferAsItWas) {
  const Bytes bytes = patterned(20, 11);
  df::RecordFile file = calendar(bytes);
  file.readRecord(1);
  // A two-byte signed integer ends at 32767.
  EXPECT_EQ(errorCodeOf([&] { file.setInt(df::slot::kJob, 40000); }), rt::kOverflow);
  // The largest float is just under 2^128, while an exponent byte of 255 with a bias of 128
  // reaches only just under 2^127.
  EXPECT_EQ(errorCodeOf([&] { file.setReal(df::slot::kValue, std::numeric_limits<float>::max()); }),
            rt::kOverflow);
  // Writing the buffer to record 2 makes it visible in the file: it must equal record 1 byte for
  // byte, with no trace of either refused value.
  file.writeRecord(2);
  file.close();
  Bytes expected = bytes;
  std::copy(bytes.begin(), bytes.begin() + 10, expected.begin() + 10);
  EXPECT_EQ(readBytes(dir_ / "DATA4"), expected);
}

}  // namespace
