#pragma once
// The calendar file DATA4: 900 slots of 10 bytes, record number = slot number.
//
//   offset 0  width 4  MBF real   value      job value, copied raw from JOBS2
//   offset 4  width 2  integer    job        job number (record of JOBS2)
//   offset 6  width 2  integer    person     person number, or NONE
//   offset 8  width 2  integer    frequency  ONCE, or NONE for a recurring job
//
// The blank slot is value 0, job 1, person NONE, frequency NONE:
// 00 00 00 00 01 00 FF 7F FF 7F.

#include <string>

#include "datafiles/record_file.h"

namespace df {

inline const std::string kCalendarFile = "DATA4";
inline constexpr int kSlotRecordLength = 10;
inline constexpr float kSlotCount = 900;

namespace slot {
enum Field { kValue = 0, kJob = 1, kPerson = 2, kFrequency = 3 };
}

FieldLayout slotLayout();

struct SlotRecord {
  RecordFile::Bytes value{0, 0, 0, 0};  // the four MBF bytes, never re-encoded
  float job = 1;
  float person = 32767;
  float frequency = 32767;

  static SlotRecord blank() { return {}; }
};

void openCalendar(RecordFile& file);
// Sets all four fields of the buffer; writeRecord then stores the slot.
void setSlotFields(RecordFile& file, const SlotRecord& record);
void writeSlot(RecordFile& file, float slotNumber, const SlotRecord& record);
SlotRecord readSlot(RecordFile& file, float slotNumber);
// The slot's value, decoded from its four MBF bytes.
float slotValue(const SlotRecord& record);

}  // namespace df
