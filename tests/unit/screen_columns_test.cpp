#include <gtest/gtest.h>

#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"

namespace {

struct AlignCase {
  std::string text;
  size_t width;
  std::string left;
};

// Padded or cut by the columns a terminal gives, never inside a character.
TEST(ScreenColumns, AlignsAndCutsByDisplayColumns) {
  const AlignCase cases[] = {
      {"ALEX", 6, "ALEX  "},
      {"Zo\xC3\xAB", 5, "Zo\xC3\xAB  "},
      {"Ram\xC3\xADrez", 4, "Ram\xC3\xAD"},
      {"Zoe\xCC\x88X", 3, "Zoe\xCC\x88"},  // the combining mark stays with its letter
      {"A\xE5\xB1\xB1\xE7\x94\xB0", 4, "A\xE5\xB1\xB1 "},  // no room for half a wide one
      {"caf\xE9!", 4, "caf\xE9"},  // a stray byte takes the column of its "?"
  };
  for (const AlignCase& c : cases) {
    EXPECT_EQ(dialogue::leftAligned(c.text, c.width), c.left) << c.text;
    const std::string right = dialogue::rightAligned(c.text, c.width + 2);
    EXPECT_TRUE(right.ends_with(c.text)) << c.text;
  }
  EXPECT_EQ(dialogue::rightAligned("Zo\xC3\xAB", 5), "  Zo\xC3\xAB");
  EXPECT_EQ(dialogue::rightAligned("\xE5\xB1\xB1", 3), " \xE5\xB1\xB1");
}

TEST(ScreenColumns, WrapsByDisplayColumnsAtBlanks) {
  EXPECT_EQ(dialogue::wrapText("Caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9", 9),
            (std::vector<std::string>{"Caf\xC3\xA9 caf\xC3\xA9", "caf\xC3\xA9"}));
  EXPECT_EQ(dialogue::wrapText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2),
            (std::vector<std::string>{"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}));
  EXPECT_EQ(dialogue::wrapText("", 5), (std::vector<std::string>{""}));
}

}  // namespace

namespace {

// A figure keeps a blank before it at any size: one too wide for its column
// is shown in the exponent form with as many digits as fit, never cut.
TEST(ScreenColumns, AFigureKeepsItsColumnAtAnySize) {
  const struct {
    double value;
    size_t width;
    const char* shown;
  } cases[] = {
      {0, 8, "       0"},
      {5.25, 8, "     5.3"},
      {18, 6, "    18"},
      {1234567, 8, " 1234567"},
      {12345678, 8, " 1.2E+07"},
      {2000001433331.6, 10, " 2.000E+12"},
      {2000001433331.6, 8, " 2.0E+12"},
      {1e6, 6, " 1E+06"},
      {-5e20, 8, "  -5E+20"},
      {99999.94, 6, " 1E+05"},
  };
  for (const auto& c : cases) {
    const std::string shown = dialogue::numberColumn(c.value, c.width);
    EXPECT_EQ(shown, c.shown) << c.value;
    EXPECT_EQ(shown.front(), ' ') << c.value;
  }
}

}  // namespace
