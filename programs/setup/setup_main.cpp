// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts;
// --backup --keep N then removes all but the newest N copies; --restore
// FOLDER --wait SECONDS gives the put-back up after that long waiting for the
// programs at work.
#include "programs/dialogue/program_run.h"
#include "programs/setup/setup_dialogue.h"

namespace {

int sample(rt::Console& console, const rt::Operands&) {
  return setup::writeSample(console);
}

int backup(rt::Console& console, const rt::Operands&) {
  return setup::keepCopyWithoutDialogue(console);
}

// N: a whole number from 1 up; anything else is a usage error.
int backupKeeping(rt::Console& console, const rt::Operands& operands) {
  const std::string& n = operands.at(0);
  if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(n) == 0) {
    console.printLine({"NO GOOD - --keep TAKES A WHOLE NUMBER FROM 1 UP. NOTHING HAS BEEN DONE."});
    return 2;
  }
  return setup::keepCopyWithoutDialogue(console, std::stoul(n));
}

int restore(rt::Console& console, const rt::Operands& operands) {
  return setup::putBackWithoutDialogue(console, operands.at(0));
}

// SECONDS: a whole number from 1 up, how long the put-back waits for the
// programs at work before it is given up; anything else is a usage error.
int restoreWaiting(rt::Console& console, const rt::Operands& operands) {
  const std::string& n = operands.at(1);
  if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(n) == 0) {
    console.printErrorLine(
        {"NO GOOD - --wait TAKES A WHOLE NUMBER OF SECONDS FROM 1 UP. NOTHING HAS BEEN DONE."});
    return 2;
  }
  return setup::putBackWithoutDialogue(console, operands.at(0), static_cast<double>(std::stoul(n)));
}

}  // namespace

int main(int argc, char** argv) {
  // One line a form: option, operand names, what it runs.
  const std::vector<rt::CommandForm> forms = {
      {"--sample", {}, sample},
      {"--backup", {}, backup},
      {"--backup", {"--keep", "N"}, backupKeeping},
      {"--restore", {"FOLDER"}, restore},
      {"--restore", {"FOLDER", "--wait", "SECONDS"}, restoreWaiting},
  };
  return dialogue::runWithPleaseWait(
      argc, argv, {"SETUP", "makes a new data set, or keeps or puts back a copy", forms},
      setup::runSetup);
}
