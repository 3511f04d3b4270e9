/*
 * Translates between the two-byte integers of a member's record and the plain MemberRecord that
 * callers work with. Both directions go through the single record buffer of a RecordFile: a read
 * fills it, the getters decode from it, and the setters put values back before a write. The opaque
 * fields travel along in that buffer, so a rewrite needs the same record to have been read last.
 */
#include "datafiles/member_record.h"

namespace df {

namespace {
int jobField(int entry) {
  return member::kFirstScheduleField + 2 * entry;
}
int positionField(int entry) {
  return member::kFirstScheduleField + 2 * entry + 1;
}

void setSchedule(RecordFile& file, const MemberRecord& record) {
  for (int e = 0; e < kScheduleLength; ++e) {
    file.setInt(jobField(e), record.schedule[static_cast<size_t>(e)].job);
    file.setInt(positionField(e), record.schedule[static_cast<size_t>(e)].position);
  }
}
}  // namespace

FieldLayout memberLayout() {
  std::vector<int> widths{2, 8, 43, 30, 2, 2};
  // The six widths above add up to 87 bytes and these 22 fields to 44: the 131 that
  // RecordFile::open checks the layout against.
  for (int e = 0; e < 2 * kScheduleLength; ++e) widths.push_back(2);
  return FieldLayout(std::move(widths));
}

void openMemberFile(RecordFile& file) {
  file.open(kMemberFile, kMemberRecordLength, memberLayout());
}

MemberRecord readMember(RecordFile& file, float personNumber) {
  file.readRecord(personNumber);
  return memberOfRecordRead(file);
}

MemberRecord memberOfRecordRead(const RecordFile& file) {
  MemberRecord record;
  record.currentJob = file.getInt(member::kCurrentJob);
  record.currentPosition = file.getInt(member::kCurrentPosition);
  for (int e = 0; e < kScheduleLength; ++e) {
    record.schedule[static_cast<size_t>(e)] = {file.getInt(jobField(e)),
                                               file.getInt(positionField(e))};
  }
  return record;
}

void setChangedMemberFields(RecordFile& file, const MemberRecord& record) {
  if (file.getInt(member::kCurrentJob) != record.currentJob)
    file.setInt(member::kCurrentJob, record.currentJob);
  if (file.getInt(member::kCurrentPosition) != record.currentPosition)
    file.setInt(member::kCurrentPosition, record.currentPosition);
  setSchedule(file, record);
}

// A value that cannot be encoded throws while the buffer is being set, before writeRecord, so the
// record on file stays as it was.
void rewriteMember(RecordFile& file, float personNumber, const MemberRecord& record) {
  setChangedMemberFields(file, record);
  file.writeRecord(personNumber);
}

void setMemberFields(RecordFile& file, const MemberRecord& record) {
  file.setInt(member::kCurrentJob, record.currentJob);
  file.setInt(member::kCurrentPosition, record.currentPosition);
  setSchedule(file, record);
}

}  // namespace df
