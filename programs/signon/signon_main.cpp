/*
 * Hands runSignon to runWithPleaseWait and returns its result as the exit code.
 */
#include "programs/dialogue/program_run.h"
#include "programs/signon/signon.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv, {"SIGNON", "a member sees, reports and selects jobs", {}}, signon::runSignon);
}
