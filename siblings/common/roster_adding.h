#pragma once
// Adding a member or a job to its roster, as one step for other stations.
//
// The count in COUNTER5 names the last record of the roster. Reading it,
// writing the record after it and writing the count one up happen under one
// exclusive hold of COUNTER5's record: two stations adding at once get two
// numbers, one after the other, and the count never falls behind the records.
// A station that finds the counts held waits, as for any file in use.

#include <functional>
#include <optional>

#include "datafiles/record_file.h"
#include "datafiles/roster_records.h"

namespace siblings {

// Adds to the roster open in `roster`, whose count is `count` of the roster
// counts: `writeNew` writes the new record under the number it is given.
// Gives that number, or nullopt when the roster is full (nothing written).
std::optional<float> addToRoster(float df::RosterCounts::*count, df::RecordFile& roster,
                                 const std::function<void(df::RecordFile&, float)>& writeNew);

}  // namespace siblings
