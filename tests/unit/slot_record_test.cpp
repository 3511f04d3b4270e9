// Slots of the calendar file, byte for byte.
#include "datafiles/slot_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

// Gives each test an empty DATA4, open as ten-byte records. `file_` is declared after `dir_`, so
// it is destroyed before the folder that holds its file.
class SlotRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeBytes(dir_ / "DATA4", {});
    df::FieldLayout layout = df::slotLayout();
    // A fatal failure here ends SetUp and keeps the test body from running on a wrong layout.
    ASSERT_EQ(layout.recordLength(), 10);
    file_.open((dir_ / "DATA4").string(), df::kSlotRecordLength, layout);
  }
  Bytes fileBytes() { return readBytes(dir_ / "DATA4"); }
  TempDir dir_;
  df::RecordFile file_;
};

TEST_F(SlotRecordTest, TheBlankSlotIsExactlyItsTenBytes) {
  df::writeSlot(file_, 1, df::SlotRecord::blank());
  // Four bytes of value, then job, person and frequency as two-byte integers, low byte first: FF
  // 7F is 0x7FFF, 32767.
  EXPECT_EQ(fileBytes(), (Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F}));
  df::SlotRecord back = df::readSlot(file_, 1);
  EXPECT_EQ(back.job, 1.0f);
  EXPECT_EQ(back.person, 32767.0f);
  EXPECT_EQ(back.frequency, 32767.0f);
  EXPECT_EQ(file_.getReal(df::slot::kValue), 0.0f);
}

TEST_F(SlotRecordTest, ABlankSlotWithAnotherZeroFormReadsAsBlank) {
  file_.close();
  // The last of the four value bytes is the exponent, and 0 there means zero whatever the others
  // hold; the 0x80 is the sign bit, which must not surface as -0.
  writeBytes(dir_ / "DATA4", {0x00, 0x00, 0x80, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F});
  file_.open((dir_ / "DATA4").string(), df::kSlotRecordLength, df::slotLayout());
  df::SlotRecord slot = df::readSlot(file_, 1);
  EXPECT_EQ(file_.getReal(df::slot::kValue), 0.0f);
  EXPECT_FALSE(std::signbit(file_.getReal(df::slot::kValue)));
  EXPECT_EQ(slot.value, (df::MbfBytes{0x00, 0x00, 0x80, 0x00})) << "the bytes as stored";
}

TEST_F(SlotRecordTest, NoSpecificPersonAndOnceOnlyMarkers) {
  // 0x87 is the exponent, 2^6 without its bias, and 0x48 the fraction .5625, so the value is 64 *
  // 1.5625 = 100.
  df::writeSlot(file_, 1, {{0x00, 0x00, 0x48, 0x87}, 12, df::kNone, df::kNone});
  df::writeSlot(file_, 2, {{0x00, 0x00, 0x48, 0x87}, 12, 3, df::kOnce});
  EXPECT_EQ(fileBytes(), (Bytes{0x00, 0x00, 0x48, 0x87, 0x0C, 0x00, 0xFF, 0x7F, 0xFF, 0x7F,
                                0x00, 0x00, 0x48, 0x87, 0x0C, 0x00, 0x03, 0x00, 0xFE, 0x7F}));
}

TEST_F(SlotRecordTest, MarkerValuesAreTheBytesTheOtherProgramsStore) {
  df::writeSlot(file_, 1, {{0, 0, 0, 0}, 1, df::kNone, df::kOnce});
  EXPECT_EQ(fileBytes(), (Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFE, 0x7F}));
}

TEST_F(SlotRecordTest, ZeroSetAsARealIsWrittenAsFourZeroBytes) {
  // setReal takes a float where writeSlot takes stored bytes; the sign of -0 has to be dropped, or
  // the third byte would be 0x80.
  file_.setReal(df::slot::kValue, -0.0f);
  file_.setInt(df::slot::kJob, 1);
  file_.setInt(df::slot::kPerson, df::kNone);
  file_.setInt(df::slot::kFrequency, df::kNone);
  file_.writeRecord(1);
  EXPECT_EQ(fileBytes(), (Bytes{0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F, 0xFF, 0x7F}));
}

}  // namespace
