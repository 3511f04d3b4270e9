/*
 * Waits out files held by another station: the trap pauses and resumes on that error, and stops on
 * others.
 */
#include "planner/file_in_use_retry.h"

namespace planner {

rt::TrapAnswer answerFileInUse(rt::Console& console, int& retryCounter, const rt::RuntimeError& e) {
  if (e.code() != rt::kFileInUse) return rt::TrapAnswer::Stop;
  retryCounter += 1;
  if (retryCounter == 1) {
    console.printLine({"please wait"});
    console.flush();  // seen while the other station still holds the file
    // From -20 the counter needs 21 more failures to reach 1, so the message is not repeated at
    // each retry.
    retryCounter = -20;
  }
  console.env().sleepFor(kRetryWaitSeconds);
  return rt::TrapAnswer::Resume;
}

void installFileInUseRetry(rt::Console& console, int& retryCounter) {
  rt::installErrorTrap([&console, &retryCounter](const rt::RuntimeError& e) {
    return answerFileInUse(console, retryCounter, e);
  });
}

}  // namespace planner
