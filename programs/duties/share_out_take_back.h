#pragma once
// A share-out is placed whole or not at all: where a write fails in the middle
// of one, what it placed is taken back, newest first, before the failure is
// reported. Each slot and member record is taken back under its lock, and only
// where it still holds what the share-out left (or part of it, where the
// failed write stored part of a record): a change another station made
// meanwhile is never undone.

#include <functional>

#include "programs/duties/share_out_week.h"

namespace duties {

// Places every job `proposal` gives a member (placeJob), each outcome told to
// `onEach` with the open slot's index. Where a write fails, what was placed is
// taken back, `onCutShort` is told how many changes stay (another station's
// came between; 0: the set is as it was), and the failure goes on.
void placeWholeOrNothing(ShareOutFiles& files, const Proposal& proposal, float todaysBase,
                         const std::function<void(size_t, Placed)>& onEach,
                         const std::function<void(int)>& onCutShort);

// Takes back what `log` notes; gives the number of changes that could not be
// (another station's change came between), 0 when the set is as it was.
int takeBackPlacements(ShareOutFiles& files, const PlacementLog& log);

}  // namespace duties
