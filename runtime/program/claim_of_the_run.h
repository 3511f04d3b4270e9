#pragma once
// The claim a program holds on the data set (runtime/changes/data_set_claim.h)
// over its run: shared while it reads or changes the set, let go while it
// waits for a person at a prompt, so that a station left at a question holds
// up nobody. Taken back once the reply has come, the claim tells whether the
// set was put back (or made anew) meanwhile: then the reply is answered with
// run-time error 76, so that nothing the program read of the old set is
// written into the new one. Where input is already waiting (a script, keys
// typed ahead), nobody is waited for and the claim is kept.

#include <functional>
#include <optional>
#include <string>

#include "runtime/changes/data_set_claim.h"

namespace rt {

// Before anything reads the set: takes the shared claim for the run and
// finishes a put-back cut short. Where the claim file cannot serve, `tell`
// gets the reason once and the program goes on without the claim. A claim
// taken proves that the folder has record locks; where none was taken,
// `probeRecordLocks` looks (runtime/files/lock_probe.h), before anything else.
void claimDataSetForTheRun(const std::function<void(const std::string&)>& tell,
                           const std::function<void()>& probeRecordLocks);

// The run is done with the set (it found it replaced, and goes back to the
// menu): the claim is let go and no reply looks at it again.
void endClaimOfTheRun();

// For the length of a put-back or a new data set: the claim of the run made
// exclusive, or an exclusive claim of its own where the run holds none; back
// to what it was at the end, the set as it then is known to the run.
// ClaimFileUnusable where the claim file cannot serve, ClaimWaitGivenUp where
// the wait was given up: the run's claim is as before, and nothing changed.
class ExclusiveClaim {
 public:
  explicit ExclusiveClaim(const ClaimWaiting& waiting = {});
  ~ExclusiveClaim();
  ExclusiveClaim(const ExclusiveClaim&) = delete;
  ExclusiveClaim& operator=(const ExclusiveClaim&) = delete;

 private:
  std::optional<DataSetClaim> own_;
};

}  // namespace rt
