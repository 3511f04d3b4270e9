// SETUP: with no argument, the dialogue that makes a new data set; with
// --sample, the sample data set for the demo and the tests; --backup and
// --restore FOLDER keep and put back copies of the data set, for scripts;
// --backup --keep N then removes all but the newest N copies; --restore
// FOLDER --wait SECONDS gives the put-back up after that long waiting for the
// programs at work.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "programs/dialogue/program_run.h"
#include "programs/setup/setup_dialogue.h"

namespace {

const rt::CommandLine& setupCommandLine();

// A whole number from 1 up, as --keep and --wait take it.
std::optional<unsigned long> countFromOne(const std::string& n) {
  if (n.empty() || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(n) == 0)
    return std::nullopt;
  return std::stoul(n);
}

// An operand that is not what its form takes makes a wrong form: refused on
// standard error with the reason and the usage, as any other, status 2.
int refuseTheForm(rt::Console& console, std::string_view reason) {
  console.printErrorLine({reason});
  const std::string usage = rt::usageText(setupCommandLine(), "SETUP");
  for (size_t start = 0, end; start <= usage.size(); start = end + 1) {
    end = std::min(usage.find('\n', start), usage.size());
    console.printErrorLine({std::string_view(usage).substr(start, end - start)});
  }
  return 2;
}

int sample(rt::Console& console, const rt::Operands&) {
  return setup::writeSample(console);
}

int backup(rt::Console& console, const rt::Operands&) {
  return setup::keepCopyWithoutDialogue(console);
}

int backupKeeping(rt::Console& console, const rt::Operands& operands) {
  const std::optional<unsigned long> n = countFromOne(operands.at(0));
  if (!n)
    return refuseTheForm(console,
                         "NO GOOD - --keep TAKES A WHOLE NUMBER FROM 1 UP. NOTHING HAS BEEN DONE.");
  return setup::keepCopyWithoutDialogue(console, *n);
}

int restore(rt::Console& console, const rt::Operands& operands) {
  return setup::putBackWithoutDialogue(console, operands.at(0));
}

// SECONDS: how long the put-back waits for the programs at work before it is
// given up.
int restoreWaiting(rt::Console& console, const rt::Operands& operands) {
  const std::optional<unsigned long> n = countFromOne(operands.at(1));
  if (!n)
    return refuseTheForm(
        console,
        "NO GOOD - --wait TAKES A WHOLE NUMBER OF SECONDS FROM 1 UP. NOTHING HAS BEEN DONE.");
  return setup::putBackWithoutDialogue(console, operands.at(0), static_cast<double>(*n));
}

const rt::CommandLine& setupCommandLine() {
  // One line a form: option, operand names, what it runs.
  static const rt::CommandLine line{
      "SETUP",
      "makes a new data set, or keeps or puts back a copy",
      {
          {"--sample", {}, sample},
          {"--backup", {}, backup},
          {"--backup", {"--keep", "N"}, backupKeeping},
          {"--restore", {"FOLDER"}, restore},
          {"--restore", {"FOLDER", "--wait", "SECONDS"}, restoreWaiting},
      }};
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  return dialogue::runWithPleaseWait(argc, argv, setupCommandLine(), setup::runSetup);
}
