/*
 * Hands the command-line forms and runSignon to one shared runner, whose result becomes the exit
 * status.
 */
#include "programs/dialogue/program_run.h"
#include "programs/signon/signon.h"
#include "programs/signon/signon_forms.h"

int main(int argc, char** argv) {
  // Both --report forms start alike; the words after MEMBER differ.
  const std::vector<rt::CommandForm> forms = {
      {"--report", {"MEMBER"}, signon::reportForm},
      {"--report", {"MEMBER", "--by", "OTHER"}, signon::reportByForm},
      {"--take-back", {"MEMBER"}, signon::takeBackForm},
      {"--skip", {"MEMBER"}, signon::skipForm},
  };
  return dialogue::runWithPleaseWait(
      argc, argv, {"SIGNON", "a member sees, reports and selects jobs", forms}, signon::runSignon);
}
