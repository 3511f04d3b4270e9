// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts.
#include "siblings/common/file_in_use.h"
#include "siblings/setup/setup_dialogue.h"

namespace {

int sample(rt::Console& console, const rt::Operands&) {
  return siblings::writeSample(console);
}

int backup(rt::Console& console, const rt::Operands&) {
  return siblings::keepCopyWithoutDialogue(console);
}

int restore(rt::Console& console, const rt::Operands& operands) {
  return siblings::putBackWithoutDialogue(console, operands.at(0));
}

}  // namespace

int main(int argc, char** argv) {
  // One line a form: option, operand names, what it runs.
  const std::vector<rt::CommandForm> forms = {
      {"--sample", {}, sample},
      {"--backup", {}, backup},
      {"--restore", {"FOLDER"}, restore},
  };
  return siblings::runStandIn(
      argc, argv, {"SETUP", "makes a new data set in the current folder, by a dialogue", forms},
      siblings::runSetup);
}
