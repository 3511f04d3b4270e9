// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts.
#include "programs/dialogue/program_run.h"
#include "programs/setup/setup_dialogue.h"

namespace {

int sample(rt::Console& console, const rt::Operands&) {
  return setup::writeSample(console);
}

int backup(rt::Console& console, const rt::Operands&) {
  return setup::keepCopyWithoutDialogue(console);
}

int restore(rt::Console& console, const rt::Operands& operands) {
  return setup::putBackWithoutDialogue(console, operands.at(0));
}

}  // namespace

int main(int argc, char** argv) {
  // One line a form: option, operand names, what it runs.
  const std::vector<rt::CommandForm> forms = {
      {"--sample", {}, sample},
      {"--backup", {}, backup},
      {"--restore", {"FOLDER"}, restore},
  };
  return dialogue::runWithPleaseWait(
      argc, argv, {"SETUP", "makes a new data set, or keeps or puts back a copy", forms},
      setup::runSetup);
}
