/*
 * Converts calendar slots between SlotRecord values and the record buffer of a RecordFile, or raw
 * bytes. The job value travels as its four stored bytes, and only dayListSum decodes it. Reading
 * and writing share the file's one buffer, so slotOfRecordRead must come before anything else
 * refills it.
 */
#include "datafiles/slot_record.h"

#include <algorithm>

#include "datafiles/days.h"

namespace df {

FieldLayout slotLayout() {
  return {4, 2, 2, 2};
}

void openCalendar(RecordFile& file) {
  file.open(kCalendarFile, kSlotRecordLength, slotLayout());
}

void setSlotFields(RecordFile& file, const SlotRecord& record) {
  file.setMbf(slot::kValue, record.value);
  file.setInt(slot::kJob, record.job);
  file.setInt(slot::kPerson, record.person);
  file.setInt(slot::kFrequency, record.frequency);
}

void writeSlot(RecordFile& file, float slotNumber, const SlotRecord& record) {
  setSlotFields(file, record);
  file.writeRecord(slotNumber);
}

SlotRecord readSlot(RecordFile& file, float slotNumber) {
  file.readRecord(slotNumber);
  return slotOfRecordRead(file);
}

// Needs ten readable bytes laid out as slotLayout says: value at 0, then integers at 4, 6 and 8.
SlotRecord slotOfBytes(const std::uint8_t* bytes) {
  return {{bytes[0], bytes[1], bytes[2], bytes[3]},
          decodeInt16(bytes + 4),
          decodeInt16(bytes + 6),
          decodeInt16(bytes + 8)};
}

SlotRecord slotOfRecordRead(const RecordFile& file) {
  return {file.getMbf(slot::kValue), file.getInt(slot::kJob), file.getInt(slot::kPerson),
          file.getInt(slot::kFrequency)};
}

float dayListSum(RecordFile& calendar, int dayIndex, float endPointer) {
  // An end pointer below the day's first slot skips the loop and gives 0.
  const float last = std::min(endPointer, calendar.recordCount());
  double sum = 0;
  for (float slot = firstSlot(static_cast<float>(dayIndex + 1)); slot <= last; ++slot) {
    calendar.readRecord(slot);
    sum += static_cast<double>(calendar.getReal(slot::kValue));
  }
  return static_cast<float>(sum);
}

}  // namespace df
