#include "runtime/program/claim_of_the_run.h"

#include <poll.h>
#include <unistd.h>

#include "runtime/changes/set_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/files/system_calls.h"
#include "runtime/terminal/console.h"

namespace rt {

namespace {

// Input already there: the program is not waiting for anybody.
bool inputWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return retryingInterrupted([&] { return ::poll(&input, 1, 0); }) > 0;
}

class ClaimOfTheRun final : public ReplyWait {
 public:
  std::optional<DataSetClaim> claim;
  bool claimed = false;  // claimDataSetForTheRun was called: a program's run

  void awaiting() override {
    // Alone with the set (a put-back asking a question), the claim stays.
    if (claim && claim->held() && !claim->exclusive() && !inputWaiting()) claim->letGo();
  }
  void arrived() override {
    if (!claim) return claimFoundSince();
    if (claim->held()) return;
    try {
      trapped([&] { claim->takeShared(false); });
    } catch (const ClaimFileUnusable&) {
      // Another file under the name: what became of the set cannot be known.
      throw RuntimeError(kDataSetReplaced);
    }
    if (!claim->setAsRemembered()) throw RuntimeError(kDataSetReplaced);
  }

 private:
  // Started without a claim file it could use: one there now is taken, unless
  // its mark says that the set was replaced since it was made.
  void claimFoundSince() {
    std::optional<DataSetClaim> found;
    try {
      found = DataSetClaim::open(false);
    } catch (const ClaimFileUnusable&) {
      return;  // said at the start
    }
    if (!found) return;
    trapped([&] { found->takeShared(); });
    found->rememberTheSet();
    if (!found->neverMarked()) throw RuntimeError(kDataSetReplaced);
    claim = std::move(found);
  }
};

ClaimOfTheRun& theRun() {
  static ClaimOfTheRun run;
  return run;
}

// A change cut short by a kill, a power loss or a failed call: a put-back's
// journal is finished alone with the set, which also marks the set as whole
// again for the programs to come.
void finishChangeCutShort() {
  ExclusiveClaim alone;
  finishInterruptedReplacement();  // where there is one
}

}  // namespace

void claimDataSetForTheRun(const std::function<void(const std::string&)>& tell,
                           const std::function<void()>& probeRecordLocks) {
  ClaimOfTheRun& run = theRun();
  run.claimed = true;
  setReplyWait(&run);
  try {
    run.claim = DataSetClaim::open(false);
    if (run.claim) trapped([&] { run.claim->takeShared(); });
  } catch (const ClaimFileUnusable& e) {
    run.claim.reset();
    tell(claimFileProblem(e));
  } catch (const RuntimeError& e) {
    if (e.code() != kNoRecordLocks) throw;
    run.claim.reset();  // the probe says so, naming a data file
  }
  if (!run.claim) {
    probeRecordLocks();
    // Nobody can have claimed the set alone: a journal left is finished as it is.
    finishInterruptedReplacement();
    return;
  }
  run.claim->rememberTheSet();
  if (run.claim->changeCutShort()) finishChangeCutShort();
}

void endClaimOfTheRun() {
  ClaimOfTheRun& run = theRun();
  setReplyWait(nullptr);
  run.claim.reset();
}

ExclusiveClaim::ExclusiveClaim(const ClaimWaiting& waiting) {
  ClaimOfTheRun& run = theRun();
  if (!run.claim) {
    own_ = DataSetClaim::open(true);  // made where missing, so never nullopt
    own_->makeExclusive(waiting);
    return;
  }
  try {
    run.claim->makeExclusive(waiting);
  } catch (const RuntimeError&) {
    // Given up, or the claim file could not be written: the run goes on as before.
    trapped([&] { run.claim->takeShared(); });
    throw;
  }
}

ExclusiveClaim::~ExclusiveClaim() {
  ClaimOfTheRun& run = theRun();
  DataSetClaim* claim = own_ ? &*own_ : run.claim ? &*run.claim : nullptr;
  if (!claim) return;
  try {
    claim->makeShared();
    claim->rememberTheSet();
  } catch (const RuntimeError&) {
    // Cannot be refused: no other program holds any of the claim meanwhile. A
    // mark that could not be written leaves the change looking cut short, which
    // only makes the next program look for a journal; a file that cannot be
    // looked at now is found out at the next take.
  }
  // The run works with the set it made or put back from now on.
  if (own_ && run.claimed) run.claim = std::move(own_);
}

}  // namespace rt
