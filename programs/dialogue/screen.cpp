/*
 * Builds the dialogue programs' screens from console calls: menus, questions repeated until the
 * reply fits, text columns and paged lists. The question helpers keep no state and return only an
 * accepted reply, except askMenuChoice, which leaves the judging to its caller. Pager does keep
 * state: line() opens screens as they are needed, and finish() closes the list unless the user has
 * left it.
 */
#include "programs/dialogue/screen.h"

#include <array>

#include "datafiles/record_file.h"
#include "runtime/terminal/number_form.h"

namespace dialogue {

void showHeading(rt::Console& console, std::string_view heading) {
  console.clearScreen();
  console.printLine();
  console.printLine({heading});
}

namespace {
void showMenu(rt::Console& console, std::string_view question,
              const std::vector<std::string>& lines) {
  console.printLine();
  console.printLine({question});
  for (const std::string& line : lines) {
    console.printLine();
    console.printLine({line});
  }
  console.printLine();
}
}  // namespace

float askMenuChoice(rt::Console& console, std::string_view question,
                    const std::vector<std::string>& lines) {
  showMenu(console, question, lines);
  return console.askNumber("TASK NUMBER");
}

// After a wrong reply only the prompt is repeated, not the menu. The list of lines must not be
// empty, or no reply could lie in the range.
float askCheckedMenuChoice(rt::Console& console, std::string_view question,
                           const std::vector<std::string>& lines) {
  showMenu(console, question, lines);
  return askWholeNumber(console, "TASK NUMBER", 1, static_cast<float>(lines.size()));
}

float askWholeNumber(rt::Console& console, std::string_view question, float lowest, float highest) {
  for (;;) {
    const float reply = console.askNumber(question);
    if (reply >= lowest && reply <= highest && df::isWholeNumber(reply)) return reply;
    console.printLine({"NO GOOD - TYPE A WHOLE NUMBER FROM", lowest, "TO", highest});
  }
}

float askNumberInRange(rt::Console& console, std::string_view question, float lowest,
                       float highest) {
  for (;;) {
    const float reply = console.askNumber(question);
    if (reply >= lowest && reply <= highest) return reply;
    console.printLine({"NO GOOD - TYPE A NUMBER FROM", lowest, "TO", highest});
  }
}

std::string askFieldText(rt::Console& console, std::string_view question, int width) {
  for (;;) {
    std::string reply = console.askText(question);
    bool printable = true;
    // Bytes outside ASCII fail here whether char is signed or not: they are either below the blank
    // or above the tilde. An empty reply passes.
    for (char c : reply) printable = printable && c >= ' ' && c <= '~';
    if (printable && reply.size() <= static_cast<size_t>(width)) return reply;
    console.printLine({"NO GOOD - AT MOST", static_cast<float>(width),
                       "LETTERS, DIGITS, BLANKS OR PUNCTUATION MARKS."});
  }
}

bool askYesNo(rt::Console& console, std::string_view question) {
  const std::string reply = console.askText(question);
  return reply == "Y" || reply == "y";
}

std::string leftAligned(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string rightAligned(std::string_view text, size_t width) {
  // A text too long for the column is given back whole, so a number never loses digits.
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string withoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::vector<std::string> wrapText(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  while (text.size() > width) {
    // The search includes the position just past the width, so a word that exactly fills the line
    // stays whole: at width 5, "HELLO WORLD" is cut at 5 and gives "HELLO" and "WORLD".
    size_t cut = text.rfind(' ', width);
    // With no blank to cut at, or only one at the very front, the text is cut hard at the width; a
    // cut at 0 would give an empty line.
    if (cut == std::string_view::npos || cut == 0) cut = width;
    lines.emplace_back(withoutTrailingBlanks(text.substr(0, cut)));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  // An empty text still gives one empty line, so callers may take the first line without a test.
  if (!text.empty() || lines.empty()) lines.emplace_back(text);
  return lines;
}

const char* dayName(int dayNumber) {
  static const std::array<const char*, 9> kNames{
      "MONDAY",   "TUESDAY", "WEDNESDAY",     "THURSDAY",           "FRIDAY",
      "SATURDAY", "SUNDAY",  "ALL WEEK LONG", "ANY DAY OF THE WEEK"};
  // The range test must come before the lookup, since day 1 is entry 0 and day 9 is entry 8.
  if (dayNumber < 1 || dayNumber > 9) return "NO DAY";
  return kNames[static_cast<size_t>(dayNumber - 1)];
}

Pager::Pager(rt::Console& console, std::vector<std::string> heading, int linesPerScreen)
    : console_(console), heading_(std::move(heading)), linesPerScreen_(linesPerScreen) {}

void Pager::startScreen() {
  console_.clearScreen();
  for (const std::string& line : heading_) console_.printLine({line});
  linesOnScreen_ = 0;
}

bool Pager::line(const std::string& text) {
  if (left_) return false;
  if (linesOnScreen_ < 0) {
    // The first screen is opened by the first line, so making a Pager clears nothing.
    startScreen();
  } else if (linesOnScreen_ >= linesPerScreen_) {
    console_.printLine();
    // The question comes only when a further line arrives. With 15 lines to a screen, a list of 15
    // goes straight to its footer, while a 16th line asks first and then opens the second screen.
    if (console_.acknowledge(kPressReturnForMore) == "0") {
      left_ = true;
      return false;
    }
    startScreen();
  }
  console_.printLine({text});
  ++linesOnScreen_;
  return true;
}

void Pager::finish(const std::vector<std::string>& footer) {
  if (left_) return;
  // A list without lines still gets its heading before the footer.
  if (linesOnScreen_ < 0) startScreen();
  for (const std::string& line : footer) console_.printLine({line});
  console_.printLine();
  console_.acknowledge(kPressReturn);
  // Back to the starting state, so a later line would open a new screen.
  linesOnScreen_ = -1;
}

}  // namespace dialogue
