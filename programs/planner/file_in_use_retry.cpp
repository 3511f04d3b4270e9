/*
 * Builds the notice text for the wait on a busy file from a counter the caller owns, for the
 * installed trap and direct answers alike.
 */
#include "programs/planner/file_in_use_retry.h"

#include "runtime/program/file_in_use_wait.h"

namespace planner {

namespace {
rt::FileInUseNotice countedPleaseWait(int& retryCounter) {
  return [&retryCounter](const rt::RuntimeError&) -> std::string {
    retryCounter += 1;
    if (retryCounter != 1) return "";
    // From -20, the next 20 errors bring the counter only to 0 and give empty text; the 21st makes
    // it 1.
    retryCounter = -20;
    return "please wait";
  };
}
}  // namespace

rt::TrapAnswer answerFileInUse(rt::Console& console, int& retryCounter, const rt::RuntimeError& e) {
  return rt::answerFileInUse(console, countedPleaseWait(retryCounter), e);
}

void installFileInUseRetry(rt::Console& console, int& retryCounter) {
  rt::installFileInUseWait(console, countedPleaseWait(retryCounter));
}

}  // namespace planner
