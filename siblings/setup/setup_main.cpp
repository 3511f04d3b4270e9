// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests.
#include "siblings/common/file_in_use.h"
#include "siblings/setup/setup_dialogue.h"

namespace {

int sample(rt::Console& console, const rt::Operands&) {
  return siblings::writeSample(console);
}

}  // namespace

int main(int argc, char** argv) {
  // One line a form: option, operand names, what it runs.
  const std::vector<rt::CommandForm> forms = {
      {"--sample", {}, sample},
  };
  return siblings::runStandIn(
      argc, argv, {"SETUP", "makes a new data set in the current folder, by a dialogue", forms},
      siblings::runSetup);
}
