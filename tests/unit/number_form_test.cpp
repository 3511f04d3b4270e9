// The number print form, the canonical number text and the reading of typed
// numeric replies.
#include "runtime/terminal/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "datafiles/number_file.h"

namespace {

struct PrintCase {
  float value;
  const char* printForm;
};

const PrintCase kPrintCases[] = {
    {0.0f, " 0 "},
    {-0.0f, " 0 "},
    {1.0f, " 1 "},
    {100.0f, " 100 "},
    {-20.0f, "-20 "},
    {32767.0f, " 32767 "},
    {-32768.0f, "-32768 "},
    {9999999.0f, " 9999999 "},
    {-9999999.0f, "-9999999 "},
    // From 10^7 on, and for every value that is not whole: the shortest text
    // that reads back as the same single, with an upper-case E.
    {1e7f, " 1E+07 "},
    {-1e7f, "-1E+07 "},
    {16777216.0f, " 16777216 "},
    {1.5e10f, " 1.5E+10 "},
    {3.4028235e38f, " 3.4028235E+38 "},
    {1.5f, " 1.5 "},
    {-0.25f, "-0.25 "},
    {0.1f, " 0.1 "},
    {12.5f, " 12.5 "},
    {123456.7f, " 123456.7 "},
    {1e-5f, " 1E-05 "},
    {2.938736e-39f, " 2.938736E-39 "},  // 2^-128, the smallest MBF magnitude
};

TEST(NumberPrintForm, SignPlaceDigitsAndOneBlank) {
  for (const PrintCase& c : kPrintCases) EXPECT_EQ(rt::numberPrintForm(c.value), c.printForm);
}

TEST(NumberPrintForm, CanonicalTextIsThePrintFormWithoutSignPlaceAndBlank) {
  EXPECT_EQ(rt::canonicalNumberText(4711.0f), "4711");
  EXPECT_EQ(rt::canonicalNumberText(-3.0f), "-3");
  EXPECT_EQ(rt::canonicalNumberText(2.5f), "2.5");
  EXPECT_EQ(rt::canonicalNumberText(-0.0f), "0");
  for (const PrintCase& c : kPrintCases) {
    std::string form = c.printForm;
    form.pop_back();                       // the trailing blank
    if (form[0] == ' ') form.erase(0, 1);  // the sign place of a value not negative
    EXPECT_EQ(rt::canonicalNumberText(c.value), form);
  }
}

// What DATA3's reader gives for `text`.
float readThroughNumberFile(const std::string& text) {
  df::NumberFile file;
  file.openText("DATA3", text);
  float value = file.readNumber();
  EXPECT_TRUE(file.atEnd()) << text;
  return value;
}

TEST(NumberPrintForm, ReadsBackExactlyThroughTheDayTotalsReader) {
  for (const PrintCase& c : kPrintCases) {
    float back = readThroughNumberFile(std::string(c.printForm) + "\r\n");
    EXPECT_EQ(back, c.value) << c.printForm;
    EXPECT_FALSE(std::signbit(back) && back == 0) << "a zero reads back as plain 0";
  }
  // A sweep over finite singles of every exponent, normal and subnormal, whole
  // and not whole: each one's print form gives back the very same bits.
  int checked = 0;
  for (std::uint64_t bits = 1; bits < 0x100000000u; bits += 4093) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (!std::isfinite(value)) continue;
    const std::string form = rt::numberPrintForm(value);
    const float back = readThroughNumberFile(form);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(value))
        << "print form [" << form << "]";
    ++checked;
  }
  EXPECT_GT(checked, 1000000);
}

struct ReplyCase {
  const char* reply;
  std::optional<float> value;  // nullopt: "?REDO FROM START"
};

const ReplyCase kReplyCases[] = {
    {"5", 5.0f},
    {" 5 ", 5.0f},
    {"\t5\t", 5.0f},
    {"", 0.0f},
    {"   ", 0.0f},
    {"5.", 5.0f},
    {"5.0", 5.0f},
    {"5.25", 5.25f},
    {".5", 0.5f},
    {"-.5", -0.5f},
    {"1e3", 1000.0f},
    {"1E3", 1000.0f},
    {"2.5e-1", 0.25f},
    {"1e+2", 100.0f},
    {"+2", 2.0f},
    {"-7", -7.0f},
    {"04711", 4711.0f},
    {"0.1", 0.1f},
    {"16777217", 16777216.0f},  // the nearest single
    {"3.4028235e38", 3.4028235e38f},
    {"1e-39", 1e-39f},  // a subnormal single is still a single
    {"1e-50", 0.0f},    // too small for a single: 0
    {"-1e-50", 0.0f},
    {"abc", std::nullopt},
    {"1 2", std::nullopt},
    {"5x", std::nullopt},
    {"x5", std::nullopt},
    {"nan", std::nullopt},
    {"NaN", std::nullopt},
    {"inf", std::nullopt},
    {"-infinity", std::nullopt},
    {"1e39", std::nullopt},  // beyond the single range
    {"-1e39", std::nullopt},
    {"3.5e38", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"e5", std::nullopt},
    {"5e", std::nullopt},
    {"5e+", std::nullopt},
    {"0x10", std::nullopt},
    {"5,0", std::nullopt},
    {"--5", std::nullopt},
    {"5.5.5", std::nullopt},
    {"1_000", std::nullopt},
};

TEST(NumericReply, AcceptedFormsAndEverythingElse) {
  for (const ReplyCase& c : kReplyCases) {
    std::optional<float> got = rt::parseNumericReply(c.reply);
    ASSERT_EQ(got.has_value(), c.value.has_value()) << "[" << c.reply << "]";
    if (!got) continue;
    EXPECT_EQ(*got, *c.value) << "[" << c.reply << "]";
    EXPECT_FALSE(std::signbit(*got) && *got == 0) << "[" << c.reply << "] reads as plain 0";
  }
}

TEST(NumericReply, ANumberTextHasNoBlanksOfItsOwn) {
  // Blanks around a reply are the console's matter; inside DATA3 they separate.
  EXPECT_EQ(rt::parseNumberText(" 5"), std::nullopt);
  EXPECT_EQ(rt::parseNumberText(""), std::nullopt);
  EXPECT_EQ(rt::parseNumberText("5"), 5.0f);
}

}  // namespace

namespace {

// Short whole numbers are read without strtof: at and around the 7 digits
// where that path ends, the value is the same as strtof's.
TEST(NumericReply, WholeNumbersReadTheSameOnBothSidesOfSevenDigits) {
  for (const char* text : {"0", "-0", "007", "9999999", "-9999999", "10000000", "16777217",
                           "-1234567", "1234567.5", "+5", "5-", "--5", "-"}) {
    const std::optional<float> got = rt::parseNumberText(text);
    char* end = nullptr;
    const float expected = std::strtof(text, &end);
    const bool whole = *end == '\0' && end != text && text[std::strlen(text) - 1] != '-';
    ASSERT_EQ(got.has_value(), whole) << text;
    if (!got) continue;
    EXPECT_EQ(*got, expected) << text;
    if (*got == 0) {
      EXPECT_FALSE(std::signbit(*got)) << text;
    }
  }
}

}  // namespace
