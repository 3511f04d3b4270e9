/*
 * Hands the SIGNON dialogue to runStandIn, with no command-line forms of its own.
 */
#include "siblings/common/file_in_use.h"
#include "siblings/signon/signon.h"

int main(int argc, char** argv) {
  return siblings::runStandIn(
      argc, argv,
      {"SIGNON",
       "lets a member see the current job and schedule list, report the current job done "
       "and select a new one",
       {}},
      siblings::runSignon);
}
