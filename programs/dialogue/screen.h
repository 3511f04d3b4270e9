#pragma once
// Screen helpers SIGNON, LEDGER, CREW, DUTIES and SETUP share: the system's screen style (upper
// case texts, a blank line before each heading and menu line, menu lines with
// three leading spaces), checked replies, and lists shown a screen at a time.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/terminal/console.h"

namespace dialogue {

// The acknowledgement at the end of a screen, and between two screens of a list.
inline constexpr std::string_view kPressReturn = "PRESS RETURN.";
// 0 leaves a list there, back to the question before it.
inline constexpr std::string_view kPressReturnForMore = "PRESS RETURN FOR MORE (0 TO GO BACK).";
inline constexpr std::string_view kPressReturnForTheNextDay =
    "PRESS RETURN FOR THE NEXT DAY (0 TO GO BACK).";

// Clears the screen and prints a blank line, then the heading.
void showHeading(rt::Console& console, std::string_view heading);

// A menu: a blank line and the question, then each line after a blank line,
// then a blank line and the prompt "TASK NUMBER". The reply, as typed.
float askMenuChoice(rt::Console& console, std::string_view question,
                    const std::vector<std::string>& lines);

// The same menu, where the choices are numbered 1 to the count of lines: any
// other reply gets "NO GOOD" and the prompt again.
float askCheckedMenuChoice(rt::Console& console, std::string_view question,
                           const std::vector<std::string>& lines);

// Asks until the reply is a whole number from `lowest` to `highest`; any other
// reply gets the line "NO GOOD - ..." naming the range, and the question again.
float askWholeNumber(rt::Console& console, std::string_view question, float lowest, float highest);

// As askWholeNumber, but fractions are welcome.
float askNumberInRange(rt::Console& console, std::string_view question, float lowest,
                       float highest);

// Asks for a text that fits a field of `width` bytes: printable UTF-8 only
// (so that nothing typed can upset another screen). A refusal says why: the
// character that cannot be stored, or the bytes the reply takes. An empty
// reply is given back as it is; the caller takes it as "done" or "quit".
std::string askFieldText(rt::Console& console, std::string_view question, int width);

// A yes/no question: exactly "Y" or "y" is yes, every other reply is no.
bool askYesNo(rt::Console& console, std::string_view question);

// Column helpers, in display columns (shown_text.h): pad with blanks, or cut
// to the width, never inside a character.
std::string leftAligned(std::string_view text, size_t width);
std::string rightAligned(std::string_view text, size_t width);
std::string withoutTrailingBlanks(std::string_view text);
// Every line a program writes fits the screen's 80 columns.
inline constexpr size_t kScreenWidth = 80;
// Prints a text with a part of any length (a folder, a file) as lines that fit
// the screen, broken at blanks (a part without one, at the last column).
void printWrapped(rt::Console& console, std::string_view text);
// The same on standard error, for a failure of a form run without a dialogue.
void printWrappedError(rt::Console& console, std::string_view text);
// Breaks a text into lines of at most `width` columns, at blanks where it can.
std::vector<std::string> wrapText(std::string_view text, size_t width);

// "MONDAY" ... "SUNDAY", "ALL WEEK LONG", "ANY DAY OF THE WEEK" for day
// numbers 1 to 9.
const char* dayName(int dayNumber);

// Shows a long list a screen at a time. Every screen starts with the clear
// screen and the heading lines; a full screen waits for RETURN before the
// next, or for 0, which leaves the list: nothing more of it is shown.
class Pager {
 public:
  Pager(rt::Console& console, std::vector<std::string> heading, int linesPerScreen = 15);

  // False once the user has left the list (the line is not shown), so that
  // the caller stops making lines nobody will see.
  bool line(const std::string& text);
  // Ends the list: the footer lines, a blank line and "PRESS RETURN."; nothing
  // when the user has left it.
  void finish(const std::vector<std::string>& footer = {});
  // The same with another prompt, for a list that more lists follow: false
  // when the user answers 0 there, to leave them all.
  bool finish(const std::vector<std::string>& footer, std::string_view prompt);
  // Starts a part of the list with a heading of its own (a second table):
  // screens from here on show `heading`. Where `keep` lines of the part and
  // its `inlineHeading` fit on this screen they follow there, under the
  // inline heading; otherwise the part starts on a new screen. False once
  // the user has left the list.
  bool startPart(std::vector<std::string> heading, const std::vector<std::string>& inlineHeading,
                 size_t keep);
  bool left() const { return left_; }

 private:
  void startScreen();

  rt::Console& console_;
  std::vector<std::string> heading_;
  int linesPerScreen_;
  int linesOnScreen_ = -1;  // -1: no screen shown yet
  bool left_ = false;
};

}  // namespace dialogue
