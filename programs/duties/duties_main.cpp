/*
 * Starts the runDuties dialogue, or one of three command line forms. The share-out has a form only
 * with --dry-run; the tidy has one with it and one without.
 */
#include "programs/dialogue/program_run.h"
#include "programs/duties/duties.h"
#include "programs/duties/share_out.h"
#include "programs/duties/tidy_lists.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv,
      {"DUTIES",
       "lists the jobs of the data set in the current folder, or adds one",
       {{"--share-out", {"--dry-run"}, duties::printShareOut},
        {"--tidy-lists", {}, duties::tidyListsForm},
        {"--tidy-lists", {"--dry-run"}, duties::tidyListsDryRun}}},
      duties::runDuties);
}
