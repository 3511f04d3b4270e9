// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts;
// --backup --keep N then removes all but the newest N copies.
#include <algorithm>
#include <string>
#include <string_view>

#include "programs/dialogue/program_run.h"
#include "programs/setup/setup_dialogue.h"

namespace {

int sample(rt::Console& console, const rt::Operands&) {
  return setup::writeSample(console);
}

int backup(rt::Console& console, const rt::Operands&) {
  return setup::keepCopyWithoutDialogue(console);
}

const rt::CommandLine& setupCommandLine();

// N: a whole number from 1 up; anything else is a wrong form, refused on
// standard error with the reason and the usage, as any other.
int backupKeeping(rt::Console& console, const rt::Operands& operands) {
  const std::string& n = operands.at(0);
  if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(n) == 0) {
    console.printErrorLine(
        {"NO GOOD - --keep TAKES A WHOLE NUMBER FROM 1 UP. NOTHING HAS BEEN DONE."});
    const std::string usage = rt::usageText(setupCommandLine(), "SETUP");
    for (size_t start = 0, end; start <= usage.size(); start = end + 1) {
      end = std::min(usage.find('\n', start), usage.size());
      console.printErrorLine({std::string_view(usage).substr(start, end - start)});
    }
    return 2;
  }
  return setup::keepCopyWithoutDialogue(console, std::stoul(n));
}

int restore(rt::Console& console, const rt::Operands& operands) {
  return setup::putBackWithoutDialogue(console, operands.at(0));
}

const rt::CommandLine& setupCommandLine() {
  // One line a form: option, operand names, what it runs.
  static const rt::CommandLine line{"SETUP",
                                    "makes a new data set, or keeps or puts back a copy",
                                    {
                                        {"--sample", {}, sample},
                                        {"--backup", {}, backup},
                                        {"--backup", {"--keep", "N"}, backupKeeping},
                                        {"--restore", {"FOLDER"}, restore},
                                    }};
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(argc, argv, setupCommandLine(), setup::runSetup);
}
