#include "programs/dialogue/program_run.h"
#include "programs/duties/duties.h"
#include "programs/duties/share_out.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv,
      {"DUTIES",
       "lists, adds and changes the jobs, and shares out the jobs that nobody has",
       {{"--share-out", {"--dry-run"}, duties::printShareOut}}},
      duties::runDuties);
}
