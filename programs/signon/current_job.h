#pragma once
// Selecting a member's current job in the member record. The record is read
// again and held while it is rewritten, so that only the current job, its
// position and the schedule list change and the other fields keep the bytes on
// file.
//
// Where the job selected is one of the schedule list's entries (same job, same
// position), that entry leaves the list: the entries after it move down one
// place and the last one becomes an entry that holds no job (job 1 at position
// NONE), so the list stays in ascending order of position.

#include "datafiles/member_record.h"
#include "datafiles/record_file.h"

namespace signon {

// An entry that holds no job stands at position NONE.
bool holdsJob(const df::SchedulePair& entry);

df::MemberRecord withCurrentJob(df::MemberRecord record, float job, float position);

// Selects the current job in the member record, held from its read to its
// rewrite, a report cut short settled first (datafiles/job_report.h).
void selectCurrentJob(df::RecordFile& members, df::RecordFile& calendar, float personNumber,
                      float job, float position);

}  // namespace signon
