#include "datafiles/roster_records.h"

namespace df {

FieldLayout jobLayout() { return {kDescriptionWidth, 4}; }
FieldLayout rosterCountsLayout() { return {2, 2}; }

void openJobRoster(RecordFile& file) { file.open(kJobRosterFile, kJobRecordLength, jobLayout()); }

void openRosterCounts(RecordFile& file) {
  file.open(kRosterCountsFile, kRosterCountsRecordLength, rosterCountsLayout());
}

JobRecord readJob(RecordFile& file, float jobNumber) {
  file.readRecord(jobNumber);
  return {file.getText(job::kDescription), file.getRaw(job::kValue), file.getReal(job::kValue)};
}

RosterCounts readRosterCounts(RecordFile& file) {
  file.readRecord(1);
  return {file.getInt(counts::kMemberCount), file.getInt(counts::kJobCount)};
}

}  // namespace df
