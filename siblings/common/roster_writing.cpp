/*
 * Fills in roster records and turns their stored text back into text for the screen. A member's
 * fields are set on the file object first and go out together with writeRecord, so each one has to
 * be set before that call. Reading a name works the other way round: the caller reads the record,
 * then asks for the name.
 */
#include "siblings/common/roster_writing.h"

#include "datafiles/member_record.h"
#include "datafiles/slot_record.h"
#include "siblings/common/screen.h"

namespace siblings {

void writeNewMember(df::RecordFile& members, float personNumber, const std::string& name) {
  members.setText(df::member::kOpaque1, "");
  members.setText(df::member::kOpaque2, "");
  setMemberName(members, name);
  members.setText(df::member::kOpaque4, "");
  df::MemberRecord record;
  record.currentJob = 1;
  record.currentPosition = 0;
  for (df::SchedulePair& entry : record.schedule) entry = {1, df::kNone};
  df::setMemberFields(members, record);
  members.writeRecord(personNumber);
}

void setMemberName(df::RecordFile& members, const std::string& name) {
  members.setText(df::member::kOpaque3, name);
}

std::string memberNameOfRecordRead(const df::RecordFile& members) {
  return withoutTrailingBlanks(members.getText(df::member::kOpaque3));
}

// Gives the new number, or 0 when the roster is full, which no record can have since numbers start
// at 1. The record goes out before the count: with a count of 4, `writeRecord` gets 5 and then the
// field becomes 5.
float addToRoster(df::RecordFile& counts, df::counts::Field field,
                  const std::function<void(float number)>& writeRecord) {
  float added = 0;
  counts.updateRecord(1, [&] {
    const float count = counts.getInt(field);
    added = 0;
    if (count >= kRosterLimit) return;
    writeRecord(count + 1);
    counts.setInt(field, count + 1);
    added = count + 1;
  });
  return added;
}

std::string jobDescription(df::RecordFile& jobs, float jobCount, float jobNumber) {
  // The number is tested before the read, so job 9 with a count of 8 gives the note and no record
  // is read.
  if (!df::namesRecord(jobNumber, jobCount)) return kNotOnTheJobRoster;
  return withoutTrailingBlanks(df::readJob(jobs, jobNumber).description);
}

}  // namespace siblings
