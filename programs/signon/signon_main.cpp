#include "programs/dialogue/program_run.h"
#include "programs/signon/signon.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv,
      {"SIGNON",
       "lets a member see the current job and schedule list, report the current job done "
       "and select a new one",
       {}},
      signon::runSignon);
}
