#pragma once
// The Console: the screen and keyboard dialogue of a program.
//
// Clear screen: ESC [H ESC [2J on a terminal, a lone form feed otherwise.
// A question prompt prints its text and "? " and reads one reply line; a numeric
// reply that is not a number gets the line "?REDO FROM START" and the same
// question again. An acknowledgement prompt prints its text alone and takes
// whatever reply line comes. End of input while a reply is awaited is run-time
// error 62. Output is flushed before every read.
//
// A program may set a text guard: every text it prints or asks with then
// passes through the guard on its way to the screen (the programs that show
// stored names and descriptions use it so that no stored byte reaches a
// terminal raw). The console's own clear screen does not.
//
// A reply line is cut at kReplyLimit bytes: the rest of the line is read and
// dropped, so that an endless line (input from /dev/zero) costs no memory.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/terminal/env.h"

namespace rt {

// One item of a printed line: a text, or a number in the number print form.
class PrintItem {
 public:
  PrintItem(std::string_view text) : item_(text) {}
  PrintItem(const char* text) : item_(std::string_view(text)) {}
  PrintItem(const std::string& text) : item_(std::string_view(text)) {}
  PrintItem(float number) : item_(number) {}
  std::string render() const;

 private:
  std::variant<std::string_view, float> item_;
};

inline constexpr size_t kReplyLimit = 64 * 1024;

// What the program does around a wait for a person: `awaiting` before a reply
// line is read, `arrived` once it has come (a program lets the data set's
// claim go meanwhile: runtime/program/claim_of_the_run.h). One for the
// process; none by default.
class ReplyWait {
 public:
  virtual ~ReplyWait() = default;
  virtual void awaiting() = 0;
  virtual void arrived() = 0;
};
void setReplyWait(ReplyWait* wait);

class Console {
 public:
  using TextGuard = std::string (*)(std::string_view);

  explicit Console(Env& env) : env_(env) {}

  void setTextGuard(TextGuard guard) { guard_ = guard; }

  void clearScreen();
  // Prints the items one after the other with nothing between them, then ends
  // the line. No items gives an empty line.
  void printLine(std::initializer_list<PrintItem> items = {});
  // The same line on standard error, for the forms run without a dialogue
  // (from cron), whose failures a script must see apart from their output.
  void printErrorLine(std::initializer_list<PrintItem> items);

  float askNumber(std::string_view text);
  std::string askText(std::string_view text);
  // A numeric question whose reply the terminal does not echo.
  float askSecretNumber(std::string_view text);
  // The reply, without blanks around it, for a caller that offers a way out.
  std::string acknowledge(std::string_view text);

  // Hands any pending output to the screen.
  void flush() { env_.flush(); }
  Env& env() { return env_; }

 private:
  std::string readReplyLine();
  std::string lineOf(std::initializer_list<PrintItem> items) const;
  std::string guarded(std::string_view text) const;
  float askNumberWithPrompt(std::string_view text);

  Env& env_;
  TextGuard guard_ = nullptr;
};

}  // namespace rt
