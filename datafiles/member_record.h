#pragma once
// The member file RECORDS1, 131 bytes a record, record number = person number.
//
//   offset 0    width 2   bytes    opaque field 1  } belong to the other programs:
//   offset 2    width 8   bytes    opaque field 2  } never decoded or set here, so
//   offset 10   width 43  bytes    opaque field 3  } a rewrite keeps them byte for
//   offset 53   width 30  bytes    opaque field 4  } byte
//   offset 83   width 2   integer  current job      (1: the member must sign on)
//   offset 85   width 2   integer  current position (slot of the current job)
//   offset 87   width 44  11 schedule pairs, entry e at 87 + 4e: job number,
//                         then position at 89 + 4e; ascending by position, an
//                         entry holding no job has position NONE (32767)

#include <array>
#include <string>

#include "datafiles/record_file.h"
#include "datafiles/slot_record.h"

namespace df {

inline const std::string kMemberFile = "RECORDS1";
inline constexpr int kMemberRecordLength = 131;
inline constexpr int kScheduleLength = 11;

namespace member {
enum Field {
  kOpaque1 = 0,
  kOpaque2 = 1,
  kOpaque3 = 2,
  kOpaque4 = 3,
  kCurrentJob = 4,
  kCurrentPosition = 5,
  kFirstScheduleField = 6,  // entry e: job at 6 + 2e, position at 7 + 2e
};
}

FieldLayout memberLayout();

struct SchedulePair {
  float job = 0;
  float position = 0;
};

struct MemberRecord {
  float currentJob = 0;
  float currentPosition = 0;
  std::array<SchedulePair, kScheduleLength> schedule{};
};

void openMemberFile(RecordFile& file);
MemberRecord readMember(RecordFile& file, float personNumber);
// The member record in the buffer, as the last read (or RecordFile::updateRecord) gave it.
MemberRecord memberOfRecordRead(const RecordFile& file);
// Rewrites the member record just read with readMember: sets the current job
// and position where they differ from what was read, and every schedule entry.
void rewriteMember(RecordFile& file, float personNumber, const MemberRecord& record);
// Sets in the buffer what rewriteMember would write, without writing.
void setChangedMemberFields(RecordFile& file, const MemberRecord& record);
// Sets the decoded fields in the buffer without writing (for new records).
void setMemberFields(RecordFile& file, const MemberRecord& record);

}  // namespace df
