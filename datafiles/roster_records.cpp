/*
 * Moves job records and roster counts between their files and plain structs. Each function works
 * through the buffer of the RecordFile it is given: a read fills the buffer before fields are
 * decoded, and a write sets every field before storing the record, so nothing of an earlier read
 * is left in it.
 */
#include "datafiles/roster_records.h"

namespace df {

FieldLayout jobLayout() {
  return {kDescriptionWidth, 4};
}
FieldLayout rosterCountsLayout() {
  return {2, 2};
}

void openJobRoster(RecordFile& file) {
  file.open(kJobRosterFile, kJobRecordLength, jobLayout());
}

void openRosterCounts(RecordFile& file) {
  file.open(kRosterCountsFile, kRosterCountsRecordLength, rosterCountsLayout());
}

JobRecord readJob(RecordFile& file, float jobNumber) {
  file.readRecord(jobNumber);
  return {file.getText(job::kDescription), file.getMbf(job::kValue), file.getReal(job::kValue)};
}

void writeNewJob(RecordFile& file, float jobNumber, const std::string& description, float value) {
  file.setText(job::kDescription, description);
  file.setReal(job::kValue, value);
  file.writeRecord(jobNumber);
}

RosterCounts readRosterCounts(RecordFile& file) {
  // An empty file fails here with error 62 instead of giving zero counts.
  file.readRecord(1);
  return {file.getInt(counts::kMemberCount), file.getInt(counts::kJobCount)};
}

void writeRosterCounts(RecordFile& file, const RosterCounts& rosterCounts) {
  file.setInt(counts::kMemberCount, rosterCounts.memberCount);
  file.setInt(counts::kJobCount, rosterCounts.jobCount);
  file.writeRecord(1);
}

}  // namespace df
