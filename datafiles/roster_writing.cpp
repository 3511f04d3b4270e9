/*
 * Builds new member records, numbers new roster entries and turns stored text into names and
 * descriptions without trailing blanks. The member functions share the record buffer, so a name
 * can be set or read there without touching the file.
 */
#include "datafiles/roster_writing.h"

#include "datafiles/csv.h"
#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"

namespace df {

void writeNewMember(RecordFile& members, float personNumber, const std::string& name) {
  members.setText(member::kOpaque1, "");
  members.setText(member::kOpaque2, "");
  setMemberName(members, name);
  members.setText(member::kOpaque4, "");
  MemberRecord record;
  record.currentJob = 1;
  record.currentPosition = 0;
  for (SchedulePair& entry : record.schedule) entry = {1, kNone};
  setMemberFields(members, record);
  members.writeRecord(personNumber);
}

void setMemberName(RecordFile& members, const std::string& name) {
  members.setText(member::kOpaque3, name);
}

std::string memberNameOfRecordRead(const RecordFile& members) {
  return std::string(withoutTrailingBlanks(members.getText(member::kOpaque3)));
}

float addToRoster(RecordFile& counts, counts::Field field,
                  const std::function<void(float number)>& writeRecord) {
  float added = 0;
  counts.updateRecord(1, [&] {
    const float count = counts.getInt(field);
    // The hold can be repeated after error 70, so each pass starts afresh.
    added = 0;
    // A count of 32765 still gives number 32766; at 32766 the result stays 0.
    if (count >= kRosterLimit) return;
    // The record goes first: if this throws, the count is not raised and the number stays free.
    writeRecord(count + 1);
    counts.setInt(field, count + 1);
    added = count + 1;
  });
  return added;
}

std::string jobDescription(RecordFile& jobs, float jobCount, float jobNumber) {
  if (!namesRecord(jobNumber, jobCount)) return kNotOnTheJobRoster;
  return std::string(withoutTrailingBlanks(readJob(jobs, jobNumber).description));
}

}  // namespace df
