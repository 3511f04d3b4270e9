#include "programs/crew/crew.h"
#include "programs/dialogue/program_run.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv, {"CREW", "lists the members, adds one or corrects a name", {}}, crew::runCrew);
}
