/*
 * Carries a program's dialogue over Env. The asking methods write their prompt and then call
 * readReplyLine, which flushes first, so the question is out before the program waits for input.
 * Numeric questions ask again until the reply parses, while askText and acknowledge take the first
 * line, trimmed.
 */
#include "runtime/terminal/console.h"

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace rt {

std::string PrintItem::render() const {
  if (const float* number = std::get_if<float>(&item_)) return numberPrintForm(*number);
  return std::string(std::get<std::string_view>(item_));
}

void Console::clearScreen() {
  env_.write(env_.outputIsTerminal() ? "\x1b[H\x1b[2J" : "\f");
}

void Console::printLine(std::initializer_list<PrintItem> items) {
  std::string line;
  for (const PrintItem& item : items) line += item.render();
  line += '\n';
  env_.write(line);
}

std::string Console::readReplyLine() {
  env_.flush();
  std::string line;
  for (;;) {
    std::optional<char> c = env_.readByte();
    if (!c) {
      // Without this error the end of input would look like an empty reply, which
      // askNumberWithPrompt takes as 0.
      if (line.empty()) throw RuntimeError(kInputPastEnd);
      break;  // a last line without its line feed still counts
    }
    if (*c == '\n') break;
    if (line.size() < kReplyLimit) line += *c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

float Console::askNumberWithPrompt(std::string_view text) {
  for (;;) {
    env_.write(std::string(text) + "? ");
    std::string reply = readReplyLine();
    if (std::optional<float> value = parseNumericReply(reply)) return *value;
    env_.write("?REDO FROM START\n");
  }
}

float Console::askNumber(std::string_view text) {
  return askNumberWithPrompt(text);
}

std::string Console::askText(std::string_view text) {
  env_.write(std::string(text) + "? ");
  // The copy is made before the temporary reply line, which trimBlanks only views, is destroyed.
  return std::string(trimBlanks(readReplyLine()));
}

float Console::askSecretNumber(std::string_view text) {
  // The destructor turns the echo on again even when reading the reply throws; until then it stays
  // off through repeated questions.
  struct EchoOff {
    Env& env;
    explicit EchoOff(Env& e) : env(e) { env.setEcho(false); }
    ~EchoOff() { env.setEcho(true); }
  } quiet(env_);
  return askNumberWithPrompt(text);
}

std::string Console::acknowledge(std::string_view text) {
  env_.write(text);
  return std::string(trimBlanks(readReplyLine()));
}

}  // namespace rt
