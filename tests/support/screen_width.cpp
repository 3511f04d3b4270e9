#include "support/screen_width.h"

#include <string_view>

#include "programs/dialogue/shown_text.h"

namespace testing_support {

namespace {

// The texts after which a program waits for RETURN alone.
const std::string_view kAcknowledgements[] = {"PRESS RETURN FOR MORE.", "PRESS RETURN.",
                                              "return to sign-on and select a task",
                                              "THAT IS NOT AT THE END.", "NO GOOD"};

// Lines not checked: the command line's usage lines, and PLANNER's line that
// names the entry dropped from a full schedule list with all 135 bytes of its
// description (PLANNER keeps every screen as it always was).
const std::string_view kNotChecked[] = {"usage: ", "We dropped "};

bool checked(std::string_view part) {
  for (std::string_view start : kNotChecked)
    if (part.starts_with(start)) return false;
  return true;
}

// The width of the widest part of `line` once each prompt on it is answered.
size_t widestPart(std::string_view line) {
  size_t widest = 0;
  while (!line.empty()) {
    size_t end = line.find("? ");
    end = end == std::string_view::npos ? line.size() : end + 2;
    for (std::string_view text : kAcknowledgements) {
      const size_t at = line.find(text);
      if (at != std::string_view::npos) end = std::min(end, at + text.size());
    }
    const std::string_view part = line.substr(0, end);
    if (checked(part)) widest = std::max(widest, dialogue::displayWidth(part));
    line.remove_prefix(end);
  }
  return widest;
}

}  // namespace

std::vector<std::string> linesWiderThanTheScreen(const std::string& output) {
  static constexpr std::string_view kClearScreen = "\x1B[H\x1B[2J";
  std::vector<std::string> wide;
  std::string_view rest = output;
  while (!rest.empty()) {
    const size_t end = rest.find_first_of("\n\f");
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    for (;;) {
      const size_t clear = line.find(kClearScreen);
      if (widestPart(line.substr(0, clear)) > kScreenColumns) wide.emplace_back(line);
      if (clear == std::string_view::npos) break;
      line.remove_prefix(clear + kClearScreen.size());
    }
  }
  return wide;
}

}  // namespace testing_support
