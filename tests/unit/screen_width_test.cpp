/*
 * Checks which lines of a program's output take more than 80 terminal columns, counted by
 * character rather than by byte, and what ends or exempts a line.
 */
#include "support/screen_width.h"

#include <gtest/gtest.h>

namespace {

using testing_support::linesWiderThanTheScreen;

TEST(ScreenWidth, FindsTheLinesATerminalShowsWiderThanEightyColumns) {
  const std::string wide(81, 'W');
  const std::string accented = std::string(79, 'e') + "\xC3\xA9";  // 80 columns, 81 bytes
  EXPECT_EQ(linesWiderThanTheScreen("A\n" + wide + "\nB"), (std::vector<std::string>{wide}));
  EXPECT_EQ(linesWiderThanTheScreen("\f" + wide), (std::vector<std::string>{wide}));
  EXPECT_TRUE(linesWiderThanTheScreen(accented + "\n" + std::string(80, 'x')).empty());
  // Each prompt ends its line on a terminal once the reply is typed.
  const std::string prompts = std::string(70, 'Q') + "? " + std::string(70, 'R') + "? ";
  // There is no newline here, yet the 227 columns pass, because each prompt counts as a line of
  // its own, 72 at most.
  EXPECT_TRUE(linesWiderThanTheScreen(prompts + "PRESS RETURN." + std::string(70, 'S')).empty());
  EXPECT_EQ(linesWiderThanTheScreen("\x1B[H\x1B[2J" + wide).size(), 1u);
  // 88 columns, but a usage line is exempt.
  EXPECT_TRUE(linesWiderThanTheScreen("usage: " + wide).empty());
}

}  // namespace
