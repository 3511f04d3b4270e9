/*
 * Holds the terminal dialogue the programs share: menus and prompts, text fitted to columns, and a
 * pager for long lists. Two measures are kept apart: bytes, which limit what a field stores, and
 * display columns, which decide how text is aligned and wrapped. Pager carries state between
 * calls: a negative line count means no screen has been started, and once the reader leaves with
 * 0, its later calls print nothing.
 */
#include "programs/dialogue/screen.h"

#include <algorithm>
#include <array>

#include "datafiles/record_file.h"
#include "programs/dialogue/shown_text.h"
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

float askCheckedMenuChoice(rt::Console& console, std::string_view question,
                           const std::vector<std::string>& lines) {
  showMenu(console, question, lines);
  // The upper bound is the number of lines, so callers must number them from 1 without a gap.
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

namespace {

// The number of characters in `text` (bytes that do not continue one).
size_t characterCount(std::string_view text) {
  size_t count = 0;
  // A UTF-8 byte of the form 10xxxxxx continues a character and is not counted, so the two bytes
  // C3 89 of an accented E count as 1.
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  return count;
}

}  // namespace

std::string askFieldText(rt::Console& console, std::string_view question, int width) {
  for (;;) {
    std::string reply = console.askText(question);
    const std::string shown = shownText(reply);
    if (shown != reply) {
      // The first byte that differs marks the character to blame. If the texts part after AB, at
      // is 2 and the message names character 3.
      const size_t at = static_cast<size_t>(
          std::mismatch(shown.begin(), shown.end(), reply.begin(), reply.end()).first -
          shown.begin());
      const float character = static_cast<float>(characterCount(shown.substr(0, at)) + 1);
      console.printLine({"NO GOOD - CHARACTER ", rt::canonicalNumberText(character),
                         " CANNOT BE STORED: ONLY PRINTABLE"});
      console.printLine({"UTF-8 TEXT CAN, WITHOUT TABS OR CONTROL CODES."});
    } else if (reply.size() > static_cast<size_t>(width)) {
      console.printLine({"NO GOOD - TOO LONG: THE FIELD HOLDS ",
                         rt::canonicalNumberText(static_cast<float>(width)),
                         " BYTES AND THIS TAKES ",
                         rt::canonicalNumberText(static_cast<float>(reply.size())), "."});
      console.printLine({"A LETTER WITHOUT AN ACCENT, A DIGIT OR A BLANK TAKES 1 BYTE, AN"});
      console.printLine({"ACCENTED LETTER 2, MOST OTHER CHARACTERS 3 OR 4."});
    } else {
      return reply;
    }
  }
}

bool askYesNo(rt::Console& console, std::string_view question) {
  const std::string reply = console.askText(question);
  // Only a lone Y counts as yes; RETURN alone or YES is a no.
  return reply == "Y" || reply == "y";
}

namespace {

// The length in bytes of the longest front part of `text` that takes at most
// `columns` columns, never cut inside a character: the marks that combine
// with the last character taken stay with it.
size_t prefixWithin(std::string_view text, size_t columns) {
  size_t end = 0, width = 0;
  while (end < text.size()) {
    size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0u) == 0x80u) ++next;
    const size_t more = displayWidth(text.substr(end, next - end));
    if (width + more > columns) break;
    width += more;
    end = next;
  }
  return end;
}

}  // namespace

std::string leftAligned(std::string_view text, size_t width) {
  std::string out(text.substr(0, prefixWithin(text, width)));
  out.append(width - displayWidth(out), ' ');
  return out;
}

std::string rightAligned(std::string_view text, size_t width) {
  const size_t columns = displayWidth(text);
  // Text that is too wide is returned whole, unlike in leftAligned: 1234 in 3 columns stays 1234,
  // since a cut number would read as another number.
  if (columns >= width) return std::string(text);
  return std::string(width - columns, ' ') + std::string(text);
}

std::string withoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::vector<std::string> wrapText(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  while (displayWidth(text) > width) {
    // AB CD EF in 5 columns: 5 bytes fit, the blank at index 5 ends the line, and EF is left. In 4
    // columns index 4 is the D, so the last blank, at 2, ends the line after AB.
    const size_t fits = prefixWithin(text, width);
    // A blank just past what fits ends the line there; else the last blank in it.
    size_t cut = fits < text.size() && text[fits] == ' ' ? fits : text.rfind(' ', fits);
    // With no blank to cut at, or one only at the front, the word itself is cut: ABCDEFG in 4
    // columns gives ABCD and EFG. The minimum of 1 makes sure the text shrinks at each turn, even
    // if its first character is wider than the line.
    if (cut == std::string_view::npos || cut == 0) cut = std::max<size_t>(fits, 1);
    lines.emplace_back(withoutTrailingBlanks(text.substr(0, cut)));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  // Empty text still gives one empty line, so printing it takes up a line.
  if (!text.empty() || lines.empty()) lines.emplace_back(text);
  return lines;
}

void printWrapped(rt::Console& console, std::string_view text) {
  for (const std::string& line : wrapText(text, kScreenWidth)) console.printLine({line});
}

void printWrappedError(rt::Console& console, std::string_view text) {
  for (const std::string& line : wrapText(text, kScreenWidth)) console.printErrorLine({line});
}

const char* dayName(int dayNumber) {
  static const std::array<const char*, 9> kNames{
      "MONDAY",   "TUESDAY", "WEDNESDAY",     "THURSDAY",           "FRIDAY",
      "SATURDAY", "SUNDAY",  "ALL WEEK LONG", "ANY DAY OF THE WEEK"};
  if (dayNumber < 1 || dayNumber > 9) return "NO DAY";
  return kNames[static_cast<size_t>(dayNumber - 1)];
}

Pager::Pager(rt::Console& console, std::vector<std::string> heading, int linesPerScreen)
    : console_(console), heading_(std::move(heading)), linesPerScreen_(linesPerScreen) {}

void Pager::startScreen() {
  console_.clearScreen();
  for (const std::string& line : heading_) console_.printLine({line});
  // Heading lines are not counted, so linesPerScreen_ limits the lines below the heading.
  linesOnScreen_ = 0;
}

bool Pager::startPart(std::vector<std::string> heading,
                      const std::vector<std::string>& inlineHeading, size_t keep) {
  if (left_) return false;
  heading_ = std::move(heading);
  if (linesOnScreen_ < 0) return true;  // the first screen shows the part's heading
  const size_t room = static_cast<size_t>(linesPerScreen_);
  // Room is wanted for the inline heading and the first keep lines, at most one full screen. With
  // 20 lines a screen, a heading of 2 and keep 5, 13 lines shown leave just enough (13 + 7 = 20),
  // and 14 call for a new screen.
  const size_t needed = inlineHeading.size() + std::min(keep, room - inlineHeading.size());
  if (static_cast<size_t>(linesOnScreen_) + needed <= room) {
    for (const std::string& text : inlineHeading) line(text);
    return true;
  }
  console_.printLine();
  if (console_.acknowledge(kPressReturnForMore) == "0") {
    left_ = true;
    return false;
  }
  // The new screen shows the part's full heading, so the inline one is left out.
  startScreen();
  return true;
}

bool Pager::line(const std::string& text) {
  if (left_) return false;
  if (linesOnScreen_ < 0) {
    startScreen();
  } else if (linesOnScreen_ >= linesPerScreen_) {
    // The prompt waits until a further line arrives, so a list that just fills the screen ends
    // without the reader being asked to go on for more.
    console_.printLine();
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
  finish(footer, kPressReturn);
}

bool Pager::finish(const std::vector<std::string>& footer, std::string_view prompt) {
  if (left_) return false;
  if (linesOnScreen_ < 0) startScreen();
  for (const std::string& line : footer) console_.printLine({line});
  console_.printLine();
  // Back to the state before the first screen, so a later line starts a fresh one; 0 at the prompt
  // ends the pager for good.
  linesOnScreen_ = -1;
  left_ = console_.acknowledge(prompt) == "0";
  return !left_;
}

}  // namespace dialogue
