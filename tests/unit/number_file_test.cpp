// NumberFile: the text file of numbers, written and read back.
#include "datafiles/number_file.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace {

using testing_support::errorCodeOf;

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

// Checks NumberFile in both directions. Lines are written to a real file, compared as text and
// read back, while the separator and bad-token cases hand their text in through openText, with no
// file on disk. Readers ask atEnd before each readNumber, because reading past the last number is
// an error and not a value. Written lines reach the named file only at close, so close has to come
// before the new text is compared.
TEST(NumberFile, ALineIsThePrintFormsJoinedThenCarriageReturnLineFeed) {
  TempDir dir;
  const std::string path = (dir / "DATA3").string();
  df::NumberFile out;
  out.openForWriting(path);
  out.writeLine({0, 100, 1.5f});
  out.writeLine({-2, 1e7f});
  out.close();
  EXPECT_EQ(readText(path), " 0  100  1.5 \r\n-2  1E+07 \r\n");

  df::NumberFile in;
  in.openForReading(path);
  for (float expected : {0.0f, 100.0f, 1.5f, -2.0f, 1e7f}) {
    ASSERT_FALSE(in.atEnd());
    EXPECT_EQ(in.readNumber(), expected);
  }
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(errorCodeOf([&] { in.readNumber(); }), rt::kInputPastEnd);
}

TEST(NumberFile, AnEmptyFileIsAtEndAtOnce) {
  TempDir dir;
  writeText(dir / "DATA3", "");
  df::NumberFile in;
  in.openForReading((dir / "DATA3").string());
  EXPECT_TRUE(in.atEnd());
}

TEST(NumberFile, BlanksTabsLineBreaksAndCommasSeparate) {
  df::NumberFile in;
  // Adjoining commas make no empty number: after 2 comes 3. The separators after 5 are skipped as
  // well, so atEnd is true although characters are left.
  in.openText("DATA3", "\r\n 1,2 ,, 3\t4\n5\r\n\r\n  ,\n");
  for (float expected : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    ASSERT_FALSE(in.atEnd());
    EXPECT_EQ(in.readNumber(), expected);
  }
  EXPECT_TRUE(in.atEnd());
}

TEST(NumberFile, ATokenThatIsNoNumberIsError13NamingTheFile) {
  // 1e39 is well formed but beyond the largest single, about 3.4e38, and is refused like the
  // malformed ones. "5;" shows that a good start does not save a token.
  for (const char* token : {"X", "1e39", "nan", "inf", "1.2.3", "--1", "0x1F", "5;"}) {
    df::NumberFile in;
    in.openText("DATA3", std::string(" 1 ") + token + " 2\r\n");
    EXPECT_EQ(in.readNumber(), 1.0f);
    try {
      in.readNumber();
      // ADD_FAILURE lets the loop go on to the remaining tokens, where FAIL would leave the test.
      ADD_FAILURE() << token << " was read";
    } catch (const rt::RuntimeError& e) {
      EXPECT_EQ(e.code(), rt::kTypeMismatch) << token;
      EXPECT_EQ(e.file(), "DATA3");
    }
  }
}

TEST(NumberFile, AMissingFileIsError53) {
  TempDir dir;
  df::NumberFile in;
  EXPECT_EQ(errorCodeOf([&] { in.openForReading((dir / "DATA3").string()); }), rt::kFileNotFound);
}

TEST(NumberFile, WhatIsWrittenReplacesTheFileWholeAtClose) {
  TempDir dir;
  const std::string path = (dir / "DATA3").string();
  writeText(path, " 1  2  3 \r\n");
  df::NumberFile out;
  out.openForWriting(path);
  out.writeLine({7});
  EXPECT_EQ(readText(path), " 1  2  3 \r\n") << "the old content stays until the new one is whole";
  out.close();
  EXPECT_EQ(readText(path), " 7 \r\n");
  EXPECT_EQ(testing_support::temporariesOf(path), std::vector<std::string>{});
}

}  // namespace
