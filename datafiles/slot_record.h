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

// NONE: no specific person, or a job that recurs (and, in a member's schedule,
// an entry without a job). ONCE: a job done only once.
inline constexpr float kNone = 32767;
inline constexpr float kOnce = kNone - 1;

namespace slot {
enum Field { kValue = 0, kJob = 1, kPerson = 2, kFrequency = 3 };
}

FieldLayout slotLayout();

struct SlotRecord {
  MbfBytes value{0, 0, 0, 0};  // copied raw from the job, never re-encoded
  float job = 1;
  float person = kNone;
  float frequency = kNone;

  static SlotRecord blank() { return {}; }
  float decodedValue() const { return static_cast<float>(decodeMbf(value)); }
};

void openCalendar(RecordFile& file);
// Sets all four fields of the buffer; writeRecord then stores the slot.
void setSlotFields(RecordFile& file, const SlotRecord& record);
void writeSlot(RecordFile& file, float slotNumber, const SlotRecord& record);
SlotRecord readSlot(RecordFile& file, float slotNumber);
// The slot in its 10 bytes as the file holds them (a block of the calendar
// read at once).
SlotRecord slotOfBytes(const std::uint8_t* bytes);
// The slot in the buffer, as the last read (or RecordFile::updateRecord) gave it.
SlotRecord slotOfRecordRead(const RecordFile& file);

// The sum of the values of day index `dayIndex`'s list as the calendar holds
// it: the slots from the first of its block up to `endPointer` (none past the
// end of the file), added as the day's arrangement adds them.
float dayListSum(RecordFile& calendar, int dayIndex, float endPointer);

}  // namespace df
