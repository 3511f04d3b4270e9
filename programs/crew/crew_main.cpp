/*
 * Starts CREW, handing runWithPleaseWait the command line forms and the menu program to run when
 * no form is asked for.
 */
#include "programs/crew/away_periods_screen.h"
#include "programs/crew/crew.h"
#include "programs/dialogue/program_run.h"

// Two forms share --away and differ in their operands: three record a period, one lists them.
int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(argc, argv,
                                     {"CREW",
                                      "lists the members, adds or renames one, or records the "
                                      "days a member is away",
                                      {{"--away", {"MEMBER", "FROM", "TO"}, crew::recordAwayPeriod},
                                       {"--away", {"MEMBER"}, crew::listAwayPeriods},
                                       {"--back", {"MEMBER", "FROM"}, crew::removeAwayPeriod}}},
                                     crew::runCrew);
}
