/*
 * Hands the CREW dialogue to runStandIn, with no command-line forms of its own.
 */
#include "siblings/common/file_in_use.h"
#include "siblings/crew/crew.h"

int main(int argc, char** argv) {
  return siblings::runStandIn(
      argc, argv,
      {"CREW", "lists the members of the data set in the current folder, or adds one", {}},
      siblings::runCrew);
}
