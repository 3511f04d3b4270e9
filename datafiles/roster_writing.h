#pragma once
// How CREW, DUTIES and SETUP make and read the parts of the roster files that
// belong to them. All bytes go through the shared RecordFile field operations.
//
// A new member record (RECORDS1): opaque fields 1, 2 and 4 blank; opaque field
// 3 the member's name, padded with blanks to 43 bytes; current job 1 (the
// member must sign on and select one) at position 0; all 11 schedule entries
// job 1 at position NONE, which sorts after every real position.
//
// Job records and the roster counts are written with writeNewJob and
// writeRosterCounts; job 1 is the placeholder every blank slot carries.

#include <functional>
#include <string>

#include "datafiles/record_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/slot_record.h"

namespace df {

inline constexpr int kNameWidth = 43;
inline const std::string kPlaceholderDescription = "NO JOB";
// Job values are small amounts of work; with this limit even a full day's
// total stays below 10^7, which prints as plain digits.
inline constexpr float kHighestJobValue = 9999;
// Person number NONE means "nobody", so the rosters stop below it.
inline constexpr float kRosterLimit = kNone - 1;

// Writes a new member record under `personNumber`.
void writeNewMember(RecordFile& members, float personNumber, const std::string& name);
// Sets the name of the member record in the buffer (opaque field 3).
void setMemberName(RecordFile& members, const std::string& name);
// The name of the member record last read (blanks at the end removed).
std::string memberNameOfRecordRead(const RecordFile& members);

// Puts one new record on a roster: under one exclusive lock of COUNTER5's
// record, reads the count `field`, has `writeRecord` write the record under the
// next number and raises the count. Two stations adding at once take two
// numbers, and one that reads every file at once never sees a record without
// its count. Gives the new number, or 0 where the roster is full.
float addToRoster(RecordFile& counts, counts::Field field,
                  const std::function<void(float number)>& writeRecord);

// The job's description without the blanks at its end; a note in its place
// when the number names no job of the roster.
inline const std::string kNotOnTheJobRoster = "(NOT ON THE JOB ROSTER)";
std::string jobDescription(RecordFile& jobs, float jobCount, float jobNumber);

}  // namespace df
