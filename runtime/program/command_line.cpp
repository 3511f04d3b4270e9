/*
 * Matches the arguments against --help, --version and a program's own forms, and lays out the
 * usage, help and version texts. readCommandLine either answers by itself, printing a text and
 * setting the status, or hands back the matching form with its values for the caller to run;
 * without arguments it sets neither. The texts share one path: each form becomes one word,
 * usageWith puts the name before the forms and the purpose after them, and wrapped breaks the
 * lines.
 */
#include "runtime/program/command_line.h"

#include <unistd.h>

namespace rt {

namespace {

void writeLine(int fd, std::string line) {
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    // A write may take only part of the line, so the loop drops what went out and sends the rest.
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

namespace {

constexpr size_t kScreenWidth = 80;

// Words laid out greedily in lines of at most kScreenWidth columns, the lines
// after the first indented by `indent` blanks. A word is never split.
std::string wrapped(const std::vector<std::string>& words, size_t indent) {
  std::string text;
  size_t column = 0;
  for (const std::string& word : words) {
    // The 1 is the blank before the word: at column 70 a word of 9 ends at column 80 and stays,
    // one of 10 goes to the next line.
    if (column > 0 && column + 1 + word.size() > kScreenWidth) {
      text += '\n' + std::string(indent, ' ');
      column = indent;
    } else if (column > 0) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
  }
  return text;
}

// The forms as the usage shows them, "[--sample |" ... "--version]": each
// form is one word of the layout, so a line never parts a form.
std::vector<std::string> formWords(const CommandLine& line) {
  std::vector<std::string> words;
  for (const CommandForm& form : line.forms) {
    std::string word(form.option);
    for (std::string_view operand : form.operands) {
      word += ' ';
      word += operand;
    }
    words.push_back(word + " |");
  }
  words.emplace_back("--help |");
  words.emplace_back("--version]");
  // Done last, so the bracket opens before the program's first form, or before --help where it has
  // none.
  words.front().insert(0, "[");
  return words;
}

std::string usageWith(const CommandLine& line, std::string_view name,
                      std::vector<std::string> after) {
  std::vector<std::string> words = formWords(line);
  const std::string lead = "usage: " + std::string(name);
  words.insert(words.begin(), lead);
  // The last word is still the --version form here; once the purpose is appended, the colon would
  // land on its last word.
  if (!after.empty()) words.back() += ':';
  words.insert(words.end(), after.begin(), after.end());
  // The 2 covers the blank and the bracket, so later lines start under the first form's dashes: 14
  // blanks for "usage: SETUP".
  return wrapped(words, lead.size() + 2);
}

// The name the program was started by: `jobshare` is a link to START.
std::string_view nameStartedBy(const CommandLine& line, int argc, const char* const* argv) {
  if (argc < 1 || argv[0] == nullptr) return line.program;
  std::string_view path = argv[0];
  const size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path.empty() ? line.program : path;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // Blanks in a row give no empty word, which would print as an extra blank.
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

std::string usageText(const CommandLine& line, std::string_view name) {
  return usageWith(line, name, {});
}

std::string helpText(const CommandLine& line, std::string_view name) {
  return usageWith(line, name, wordsOf(line.purpose));
}

std::string versionLine(std::string_view name) {
  const std::string version(projectVersion());
  if (name == "jobshare") return "jobshare " + version;
  return std::string(name) + " (jobshare) " + version;
}

Command readCommandLine(const CommandLine& line, int argc, const char* const* argv) {
  Command command;
  if (argc <= 1) return command;
  const std::string_view name = nameStartedBy(line, argc, argv);
  const std::string_view option = argv[1];
  // At least 2 arguments are left after the return above, so this can't wrap below zero.
  const auto operandCount = static_cast<size_t>(argc - 2);
  if (option == "--help" && operandCount == 0) {
    writeLine(STDOUT_FILENO, helpText(line, name));
    command.answered = 0;
    return command;
  }
  if (option == "--version" && operandCount == 0) {
    writeLine(STDOUT_FILENO, versionLine(name));
    command.answered = 0;
    return command;
  }
  for (const CommandForm& form : line.forms) {
    // Forms are tried in order and the first that fits wins; the operand count must match exactly.
    if (option != form.option || operandCount != form.operands.size()) continue;
    Operands values;
    bool fits = true;
    for (size_t i = 0; i < operandCount && fits; ++i) {
      const std::string_view word = argv[2 + i];
      // For the operands FOLDER --member N, the words A --member 3 give the values A and 3;
      // another word in the middle rejects the form.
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
  writeLine(STDERR_FILENO, usageText(line, name));
  command.answered = 2;
  return command;
}

}  // namespace rt
