#include "programs/dialogue/program_run.h"
#include "programs/duties/duties.h"
#include "programs/duties/share_out.h"
#include "programs/duties/tidy_lists.h"

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(
      argc, argv,
      {"DUTIES",
       "lists, adds and changes the jobs, shares out the jobs that nobody has, and "
       "tidies the members' lists",
       {{"--share-out", {"--dry-run"}, duties::printShareOut},
        {"--tidy-lists", {}, duties::tidyListsForm},
        {"--tidy-lists", {"--dry-run"}, duties::tidyListsDryRun}}},
      duties::runDuties);
}
