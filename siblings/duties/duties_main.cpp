/*
 * Hands the DUTIES menu to runStandIn, with no command-line forms of its own.
 */
#include "siblings/common/file_in_use.h"
#include "siblings/duties/duties.h"

int main(int argc, char** argv) {
  return siblings::runStandIn(
      argc, argv,
      {"DUTIES", "lists the jobs of the data set in the current folder, or adds one", {}},
      siblings::runDuties);
}
