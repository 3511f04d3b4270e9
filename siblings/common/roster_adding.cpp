/*
 * Raises the wanted count in a copy in memory, has `writeNew` write the record and only then
 * stores the counts, so a throw from `writeNew` leaves the stored count at the last finished
 * record.
 */
#include "siblings/common/roster_adding.h"

#include "siblings/common/roster_writing.h"

namespace siblings {

std::optional<float> addToRoster(float df::RosterCounts::*count, df::RecordFile& roster,
                                 const std::function<void(df::RecordFile&, float)>& writeNew) {
  df::RecordFile counts;
  df::openRosterCounts(counts);
  std::optional<float> added;
  {
    df::RecordHold hold(counts, 1);
    df::RosterCounts rosterCounts = df::readRosterCounts(counts);
    // A count of kRosterLimit - 1 still passes and gives out kRosterLimit, the highest number
    // below kNone.
    if (rosterCounts.*count < kRosterLimit) {
      rosterCounts.*count += 1;
      writeNew(roster, rosterCounts.*count);
      df::writeRosterCounts(counts, rosterCounts);
      added = rosterCounts.*count;
    }
  }
  counts.close();
  return added;
}

}  // namespace siblings
