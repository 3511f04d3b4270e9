#include "programs/crew/crew.h"
#include "programs/dialogue/program_run.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv,
      {"CREW", "lists the members of the data set in the current folder, or adds one", {}},
      crew::runCrew);
}
