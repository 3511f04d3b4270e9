#include "runtime/program/command_line.h"

#include <unistd.h>

namespace rt {

namespace {

void writeLine(int fd, std::string line) {
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) return;  // a closed stream has no one left to tell
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

bool isLiteralWord(std::string_view operand) {
  return operand.rfind("--", 0) == 0;
}

}  // namespace

std::string_view projectVersion() {
  return JOBSHARE_VERSION;
}

std::string usageLine(const CommandLine& line) {
  std::string usage = "usage: " + std::string(line.program) + " [";
  for (const CommandForm& form : line.forms) {
    usage += form.option;
    for (std::string_view operand : form.operands) {
      usage += ' ';
      usage += operand;
    }
    usage += " | ";
  }
  return usage + "--help | --version]";
}

Command readCommandLine(const CommandLine& line, int argc, const char* const* argv) {
  Command command;
  if (argc <= 1) return command;
  const std::string_view option = argv[1];
  const auto operandCount = static_cast<size_t>(argc - 2);
  if (option == "--help" && operandCount == 0) {
    writeLine(STDOUT_FILENO,
              usageLine(line) + ": " + std::string(line.purpose) + " (see jobshare(1))");
    command.answered = 0;
    return command;
  }
  if (option == "--version" && operandCount == 0) {
    writeLine(STDOUT_FILENO,
              std::string(line.program) + " (jobshare) " + std::string(projectVersion()));
    command.answered = 0;
    return command;
  }
  for (const CommandForm& form : line.forms) {
    if (option != form.option || operandCount != form.operands.size()) continue;
    Operands values;
    bool fits = true;
    for (size_t i = 0; i < operandCount && fits; ++i) {
      const std::string_view word = argv[2 + i];
      if (isLiteralWord(form.operands[i])) {
        fits = word == form.operands[i];
      } else {
        values.emplace_back(word);
      }
    }
    if (!fits) continue;
    command.form = &form;
    command.operands = std::move(values);
    return command;
  }
  writeLine(STDERR_FILENO, usageLine(line));
  command.answered = 2;
  return command;
}

}  // namespace rt
