#include "siblings/common/roster_writing.h"

#include <cmath>

#include "datafiles/days.h"
#include "datafiles/member_record.h"
#include "siblings/common/screen.h"

namespace siblings {

namespace {
df::RecordFile::Bytes blankPadded(const std::string& text, int width) {
  df::RecordFile::Bytes bytes(static_cast<size_t>(width), ' ');
  for (size_t i = 0; i < text.size() && i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}
}  // namespace

void writeNewMember(df::RecordFile& members, float personNumber, const std::string& name) {
  members.setRaw(df::member::kOpaque1, blankPadded("", 2));
  members.setRaw(df::member::kOpaque2, blankPadded("", 8));
  setMemberName(members, name);
  members.setRaw(df::member::kOpaque4, blankPadded("", 30));
  df::MemberRecord record;
  record.currentJob = 1;
  record.currentPosition = 0;
  for (df::SchedulePair& entry : record.schedule) entry = {1, df::kNone};
  df::setMemberFields(members, record);
  members.writeRecord(personNumber);
}

void setMemberName(df::RecordFile& members, const std::string& name) {
  members.setRaw(df::member::kOpaque3, blankPadded(name, kNameWidth));
}

std::string memberNameOfRecordRead(const df::RecordFile& members) {
  return withoutTrailingBlanks(members.getText(df::member::kOpaque3));
}

std::string jobDescription(df::RecordFile& jobs, float jobCount, float jobNumber) {
  if (!(jobNumber >= 1 && jobNumber <= jobCount && jobNumber == std::trunc(jobNumber)))
    return kNotOnTheJobRoster;
  return withoutTrailingBlanks(df::readJob(jobs, jobNumber).description);
}

void writeNewJob(df::RecordFile& jobs, float jobNumber, const std::string& description,
                 float value) {
  setJobDescription(jobs, description);
  jobs.setReal(df::job::kValue, value);
  jobs.writeRecord(jobNumber);
}

void setJobDescription(df::RecordFile& jobs, const std::string& description) {
  jobs.setRaw(df::job::kDescription, blankPadded(description, df::kDescriptionWidth));
}

void writeRosterCounts(df::RecordFile& counts, const df::RosterCounts& rosterCounts) {
  counts.setInt(df::counts::kMemberCount, rosterCounts.memberCount);
  counts.setInt(df::counts::kJobCount, rosterCounts.jobCount);
  counts.writeRecord(1);
}

}  // namespace siblings
