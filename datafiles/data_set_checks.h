#pragma once
// What the files of a data set must hold for the programs to use them. Every
// byte pattern of a record is a valid record, so the bytes of a record show no
// damage; what shows it is a file's length against what the other files name:
//   - any record file whose length is no whole number of records (RecordFile
//     refuses it when it is opened);
//   - DATA4 with fewer slots than the nine day blocks;
//   - JOBS2 without job 1, which every blank slot names;
//   - COUNTER5 without its record, or with a member count below 0, a job count
//     below 1, or a count above the records of its roster file.
// Each check gives the name of the damaged file, or nullopt. PLANNER makes
// them in this order as it starts and as task 2 opens RECORDS1; the copies of
// a data set are judged by all of them before one is put back.

#include <functional>
#include <optional>
#include <string>

#include "datafiles/roster_records.h"

namespace df {

// What a check asks of a record file: whether it holds at least this many
// whole records (RecordFile::holdsRecords, or a copy's length).
using HoldsRecords = std::function<bool(float count)>;

// Once DATA4, JOBS2 and COUNTER5 are open.
std::optional<std::string> damageInRecordCounts(const HoldsRecords& calendar,
                                                const HoldsRecords& jobs,
                                                const HoldsRecords& counts);
// Once the roster counts are read.
std::optional<std::string> damageInRosterCounts(const RosterCounts& counts,
                                                const HoldsRecords& jobs);
// Once RECORDS1 is open.
std::optional<std::string> damageInMemberCount(const RosterCounts& counts,
                                               const HoldsRecords& members);

}  // namespace df
