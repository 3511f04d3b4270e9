#pragma once
// How the stand-in programs make and read the parts of the roster files that
// belong to them. All bytes go through the shared RecordFile field operations.
//
// A new member record (RECORDS1): opaque fields 1, 2 and 4 blank; opaque field
// 3 the member's name, padded with blanks to 43 bytes; current job 1 (the
// member must sign on and select one) at position 0; all 11 schedule entries
// job 1 at position NONE, which sorts after every real position.
//
// Job records and the roster counts are written with df::writeNewJob and
// df::writeRosterCounts; job 1 is the placeholder every blank slot carries.

#include <string>

#include "datafiles/record_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"

namespace siblings {

inline constexpr int kNameWidth = 43;
inline const std::string kPlaceholderDescription = "NO JOB";
// Job values are small amounts of work; with this limit even a full day's
// total stays below 10^7, which prints as plain digits.
inline constexpr float kHighestJobValue = 9999;
// Person number NONE means "nobody", so the rosters stop below it.
inline constexpr float kRosterLimit = df::kNone - 1;

// Writes a new member record under `personNumber`.
void writeNewMember(df::RecordFile& members, float personNumber, const std::string& name);
// The name of the member record last read (blanks at the end removed).
std::string memberNameOfRecordRead(const df::RecordFile& members);

// The job's description without the blanks at its end; a note in its place
// when the number names no job of the roster.
std::string jobDescription(df::RecordFile& jobs, float jobCount, float jobNumber);

}  // namespace siblings
