/*
 * Carries a question-and-answer dialogue over an Env. Text from the caller goes through guarded()
 * before it is written, while the pieces added here, such as "? " and the line feed, do not. Each
 * question ends in readReplyLine(), which flushes the prompt and gathers bytes up to the line
 * feed; numeric questions repeat until the reply parses.
 */
#include "runtime/terminal/console.h"

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"

namespace rt {

// A text item is only a view, so the string behind it must live until this call; the number 100
// comes out as " 100 ", blanks included.
std::string PrintItem::render() const {
  if (const float* number = std::get_if<float>(&item_)) return numberPrintForm(*number);
  return std::string(std::get<std::string_view>(item_));
}

void Console::clearScreen() {
  env_.write(env_.outputIsTerminal() ? "\x1b[H\x1b[2J" : "\f");
}

std::string Console::guarded(std::string_view text) const {
  return guard_ ? guard_(text) : std::string(text);
}

std::string Console::lineOf(std::initializer_list<PrintItem> items) const {
  std::string line;
  for (const PrintItem& item : items) line += item.render();
  // The line feed is added after the guard has run, so the guard never sees it.
  return guarded(line) + '\n';
}

void Console::printLine(std::initializer_list<PrintItem> items) {
  env_.write(lineOf(items));
}

void Console::printErrorLine(std::initializer_list<PrintItem> items) {
  env_.flush();
  env_.writeError(lineOf(items));
}

namespace {
ReplyWait* replyWait = nullptr;
}  // namespace

void setReplyWait(ReplyWait* wait) {
  replyWait = wait;
}

std::string Console::readReplyLine() {
  env_.flush();
  if (replyWait) replyWait->awaiting();
  std::string line;
  for (;;) {
    std::optional<char> c = env_.readByte();
    if (!c) {
      if (line.empty()) throw RuntimeError(kInputPastEnd);
      break;  // a last line without its line feed still counts
    }
    if (*c == '\n') break;
    if (line.size() < kReplyLimit) line += *c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (replyWait) replyWait->arrived();
  return line;
}

float Console::askNumberWithPrompt(std::string_view text) {
  for (;;) {
    env_.write(guarded(text) + "? ");
    std::string reply = readReplyLine();
    // RETURN alone parses as 0 and is accepted; "12A" gives nullopt and asks again.
    if (std::optional<float> value = parseNumericReply(reply)) return *value;
    env_.write("?REDO FROM START\n");
  }
}

float Console::askNumber(std::string_view text) {
  return askNumberWithPrompt(text);
}

std::string Console::askText(std::string_view text) {
  env_.write(guarded(text) + "? ");
  return std::string(trimBlanks(readReplyLine()));
}

float Console::askSecretNumber(std::string_view text) {
  // The destructor turns echo back on even when end of input throws out of the question.
  struct EchoOff {
    Env& env;
    explicit EchoOff(Env& e) : env(e) { env.setEcho(false); }
    ~EchoOff() { env.setEcho(true); }
  } quiet(env_);
  return askNumberWithPrompt(text);
}

std::string Console::acknowledge(std::string_view text) {
  env_.write(guarded(text));
  return std::string(trimBlanks(readReplyLine()));
}

}  // namespace rt
