#include "datafiles/slot_record.h"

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

SlotRecord slotOfRecordRead(const RecordFile& file) {
  return {file.getMbf(slot::kValue), file.getInt(slot::kJob), file.getInt(slot::kPerson),
          file.getInt(slot::kFrequency)};
}

}  // namespace df
