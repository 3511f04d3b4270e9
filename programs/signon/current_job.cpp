/*
 * Makes a job the member's current one and takes it off the list of jobs still ahead, all within
 * one hold of the member's record.
 */
#include "programs/signon/current_job.h"

#include <algorithm>

#include "datafiles/job_report.h"
#include "datafiles/slot_record.h"

namespace signon {

bool holdsJob(const df::SchedulePair& entry) {
  return entry.position != df::kNone;
}

df::MemberRecord withCurrentJob(df::MemberRecord record, float job, float position) {
  record.currentJob = job;
  record.currentPosition = position;
  auto& list = record.schedule;
  auto taken = std::find_if(list.begin(), list.end(), [&](const df::SchedulePair& entry) {
    return entry.job == job && entry.position == position;
  });
  if (taken != list.end()) {
    // With entries A, B, C, D and B taken, the list becomes A, C, D and a free entry; its length
    // never changes.
    std::move(taken + 1, list.end(), taken);
    list.back() = {1, df::kNone};
  }
  return record;
}

void selectCurrentJob(df::RecordFile& members, df::RecordFile& calendar, float personNumber,
                      float job, float position) {
  members.holdRecord(personNumber, [&] {
    // Must come before the record is decoded below, so that the new fields are built on the
    // settled record.
    df::settleReport(members, calendar, personNumber);
    df::setMemberFields(members, withCurrentJob(df::memberOfRecordRead(members), job, position));
    return true;
  });
}

}  // namespace signon
