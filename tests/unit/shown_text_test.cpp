#include "programs/dialogue/shown_text.h"

#include <gtest/gtest.h>

namespace {

struct ShownCase {
  std::string stored;
  std::string shown;
};

TEST(ShownText, KeepsPrintableTextAndShowsEveryOtherByteAsAQuestionMark) {
  const ShownCase cases[] = {
      {"ALEX", "ALEX"},
      {"Ram\xC3\xADrez", "Ram\xC3\xADrez"},
      {"Caf\xC3\xA9 cleanup", "Caf\xC3\xA9 cleanup"},
      {"Zoe\xCC\x88", "Zoe\xCC\x88"},                            // e + combining diaeresis
      {"\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xB1\xB1\xE7\x94\xB0"},  // CJK
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                  // four-byte character
      {"\x1B[2J\x1B[H", "?[2J?[H"},                              // clear screen
      {"\x1B]0;PWNED\x07", "?]0;PWNED?"},                        // window title (OSC)
      {"A\x7F"
       "B\tC\r\n",
       "A?B?C??"},  // DEL, tab, CR, LF
      {"\xC2\x9B"
       "2J",
       "?2J"},                     // C1 CSI as UTF-8
      {"\xC2\x85\xC2\x9D", "??"},  // C1 NEL and OSC
      {"\x9B"
       "2J",
       "?2J"},                       // C1 CSI as one raw byte
      {"caf\xE9", "caf?"},           // Latin-1 byte
      {"\xC3", "?"},                 // cut after the lead byte
      {"\xE5\xB1", "??"},            // cut inside a character
      {"\xC0\xAF", "??"},            // overlong "/"
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xE2\x80\xAE"
       "evil",
       "?evil"},  // right-to-left override
      {std::string("A\0B", 3), "A?B"},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(dialogue::shownText(c.stored), c.shown) << c.stored;
}

TEST(ShownText, CountsTheColumnsATerminalGives) {
  const std::pair<std::string, size_t> cases[] = {
      {"", 0},
      {"ALEX", 4},
      {"Ram\xC3\xADrez", 7},
      {"Zo\xC3\xAB", 3},
      {"Zoe\xCC\x88", 3},
      {"\xE5\xB1\xB1\xE7\x94\xB0 A", 6},
      {"\xEF\xBC\xA1", 2},  // fullwidth A
      {"\xED\x95\x9C", 2},  // Hangul syllable
      {"\xF0\x9F\x98\x80", 2},
      {"a\xE2\x80\x8B"
       "b",
       2},  // zero-width space
      {"caf\xE9", 4},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(dialogue::displayWidth(text), width) << text;
}

}  // namespace
