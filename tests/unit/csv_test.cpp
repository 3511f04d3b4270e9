/*
 * Pins the CSV text form in both directions: fields to a CRLF record and back, the mark that keeps
 * a spreadsheet from reading stored text as a formula, and the trimming of blank padding. Most
 * tables drive writer and reader with the same row, so a change to one side alone fails here.
 */
#include "datafiles/csv.h"

#include <gtest/gtest.h>

namespace {

struct CsvCase {
  std::vector<std::string> fields;
  std::string line;
};

TEST(Csv, WritesAndReadsBackEachCase) {
  const CsvCase cases[] = {
      {{"2026-12-23T10:00:00", "1", "ALEX", "2", "WASH UP", "101", "2.5"},
       "2026-12-23T10:00:00,1,ALEX,2,WASH UP,101,2.5\r\n"},
      {{"A, B", "say \"hi\"", ""}, "\"A, B\",\"say \"\"hi\"\"\",\r\n"},
      {{""}, "\r\n"},
      {{"", ""}, ",\r\n"},
      {{"\"\""}, "\"\"\"\"\"\"\r\n"},
  };
  // A lone empty field is written as a bare line end and must come back as one empty field, not as
  // none.
  for (const CsvCase& c : cases) {
    EXPECT_EQ(df::csvRecord(c.fields), c.line);
    EXPECT_EQ(df::parseCsvRecord(c.line), c.fields) << c.line;
  }
}

TEST(Csv, RefusesWhatIsNotOneRecord) {
  // Refused are a quote left open, text after a closing quote and a quote inside an unquoted
  // field.
  for (std::string_view line : {"\"open", "\"a\"b,c", "a\"b", "x,\"y"})
    EXPECT_FALSE(df::parseCsvRecord(line).has_value()) << line;
  // A bare LF ends a record too, although the writer ends with CRLF.
  EXPECT_EQ(df::parseCsvRecord("a,b\n"), (std::vector<std::string>{"a", "b"}));
}

// What a spreadsheet would take for a formula is marked as text with a
// leading ', and so is a text that starts with ' itself: reading back always
// gives the stored text.
TEST(Csv, AFormulaIsWrittenAsTextAndReadBackAsStored) {
  const struct {
    const char* stored;
    const char* written;
  } cases[] = {
      {"=2+3", "'=2+3"},
      {"+1", "'+1"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTAB", "'\tTAB"},
      {"\rCR", "'\rCR"},
      {"'QUOTED", "''QUOTED"},
      {"''", "'''"},
      {"'", "''"},
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"A=B", "A=B"},
      {" =X", " =X"},
      {"O'NEIL", "O'NEIL"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(df::spreadsheetText(c.stored), c.written) << c.stored;
    EXPECT_EQ(df::storedTextOf(df::spreadsheetText(c.stored)), c.stored) << c.stored;
  }
}

TEST(Csv, StoredTextsLoseTheirTrailingBlanks) {
  EXPECT_EQ(df::withoutTrailingBlanks("ALEX    "), "ALEX");
  EXPECT_EQ(df::withoutTrailingBlanks("  A B  "), "  A B");
  EXPECT_EQ(df::withoutTrailingBlanks("    "), "");
}

}  // namespace
