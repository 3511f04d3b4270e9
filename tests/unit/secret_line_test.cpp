// The secret reply's own line editing, key by key, as the terminal edits a
// whole line with the keys it was found with.
#include "runtime/terminal/secret_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::LineKeys;
using rt::SecretLine;
using Step = SecretLine::Step;

const LineKeys kKeys{0x7F, 0x15, 0x17, 0x04};  // DEL, Ctrl-U, Ctrl-W, Ctrl-D

// What the reader gets from the keys, the line ends marked: a Part as
// "<part>", the end of input as "<end>".
std::string readerGets(const std::string& keys, const LineKeys& editing = kKeys) {
  SecretLine line;
  std::string got;
  for (char key : keys) {
    switch (line.take(key, editing)) {
      case Step::More:
        break;
      case Step::Line:
        got += line.taken();
        break;
      case Step::Part:
        got += line.taken() + "<part>";
        break;
      case Step::EndOfInput:
        got += "<end>";
        break;
    }
  }
  return got;
}

TEST(SecretLine, EditsTheLineAsTheTerminalWould) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"4711\n", "4711\n"},
      {"4712\x7F"
       "1\n",
       "4711\n"},  // erase
      {"\x7F\x7F"
       "4711\n",
       "4711\n"},                    // erase on an empty line
      {"12\xC3\xA9\x7F\n", "12\n"},  // an accented letter erased whole
      {"99 12\x15"
       "4711\n",
       "4711\n"},  // kill the line
      {"99 12 \x17"
       "4711\n",
       "99 4711\n"},      // word erase, blanks and all
      {"\x04", "<end>"},  // end of input at the start
      {"47\x04"
       "11\n",
       "47<part>11\n"},      // mid-line: the part so far
      {"1\n2\n", "1\n2\n"},  // each line on its own
  };
  for (const auto& [keys, got] : cases) EXPECT_EQ(readerGets(keys), got) << keys;
}

TEST(SecretLine, KeysTheTerminalHasOffAreOrdinaryKeys) {
  EXPECT_EQ(readerGets("47\x7F\x15\x17\x04\n", LineKeys{}), "47\x7F\x15\x17\x04\n");
}

TEST(SecretLine, ADroppedReplyStartsAfreshAndAHangUpEndsIt) {
  SecretLine line;
  for (char key : std::string("47")) line.take(key, kKeys);
  line.drop();
  for (char key : std::string("11")) line.take(key, kKeys);
  EXPECT_EQ(line.end(), Step::Part);
  EXPECT_EQ(line.taken(), "11");
  EXPECT_EQ(line.end(), Step::EndOfInput);
}

TEST(SecretLine, ALineLongerThanAnyReplyKeepsItsFirstBytes) {
  const std::string keys = std::string(SecretLine::kLongest + 10, '7') + "\n";
  EXPECT_EQ(readerGets(keys), std::string(SecretLine::kLongest, '7') + "\n");
}

}  // namespace
