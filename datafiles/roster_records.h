#pragma once
// The job roster JOBS2 and the roster counts COUNTER5.
//
// JOBS2, 139 bytes a record, record number = job number:
//   offset 0    width 135  text      description (all 135 characters count)
//   offset 135  width 4    MBF real  job value, added to a day's total
// Job 1 is the placeholder a blank slot carries.
//
// COUNTER5, 4 bytes, one record (record 1):
//   offset 0  width 2  integer  member count: highest valid person number
//   offset 2  width 2  integer  job count: highest valid job number

#include <string>

#include "datafiles/record_file.h"

namespace df {

inline const std::string kJobRosterFile = "JOBS2";
inline constexpr int kJobRecordLength = 139;
inline constexpr int kDescriptionWidth = 135;
inline const std::string kRosterCountsFile = "COUNTER5";
inline constexpr int kRosterCountsRecordLength = 4;

namespace job {
enum Field { kDescription = 0, kValue = 1 };
}
namespace counts {
enum Field { kMemberCount = 0, kJobCount = 1 };
}

FieldLayout jobLayout();
FieldLayout rosterCountsLayout();

struct JobRecord {
  std::string description;  // 135 characters
  MbfBytes valueBytes{};    // as stored, copied into slots without re-encoding
  float value = 0;          // the same, decoded
};

struct RosterCounts {
  float memberCount = 0;
  float jobCount = 0;
};

void openJobRoster(RecordFile& file);
void openRosterCounts(RecordFile& file);
JobRecord readJob(RecordFile& file, float jobNumber);
// Writes job `jobNumber`: the description padded with blanks, the value encoded.
void writeNewJob(RecordFile& file, float jobNumber, const std::string& description, float value);
RosterCounts readRosterCounts(RecordFile& file);
void writeRosterCounts(RecordFile& file, const RosterCounts& rosterCounts);

}  // namespace df
