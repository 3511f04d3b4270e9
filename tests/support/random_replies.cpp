/*
 * Plays a person at the keyboard of START or PLANNER. When the program asks for a byte and the
 * current line is used up, the keyboard works out the question from the screen text since the last
 * reply, has ReplyMaker draw an answer, and hands it out byte by byte until the chosen number of
 * replies is spent. One generator serves the length of the script and the replies, so a draw
 * added, removed or moved changes what an existing seed gives from that point on. Writing and
 * sleeping go through to FakeEnv first and are then held against the limits that throw Runaway.
 */
#include "support/random_replies.h"

#include <cstdio>

namespace random_replies {

namespace {

bool endsWith(std::string_view text, std::string_view end) {
  // The size test comes first because the subtraction would wrap around on a screen shorter than
  // the ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

const std::string_view kRedo = "?REDO FROM START\n";

}  // namespace

Question questionOn(std::string_view screen, Question previous) {
  // The message is looked for at the start of the new text, not at its end. A screen shorter than
  // the message just compares unequal.
  if (screen.substr(0, kRedo.size()) == kRedo) return previous;
  struct Ending {
    const char* text;
    Question question;
  };
  // The first match wins, so a longer ending must stand before a shorter one that it contains:
  // with "(Y/N)? " ahead of the PUBLIC RECORD line, the offer would be taken for an ordinary yes
  // or no. The task menu and the question for today both end in a bare " ? ", so their entries
  // reach back into the last line of the menu.
  static const Ending kEndings[] = {
      {"TASK NUMBER? ", Question::MainMenu},
      {"WHAT IS YOUR SECURITY NUMBER? ", Question::SecurityNumber},
      {"ASSIGN SPECIFIC PEOPLE TO OR ADD JOBS\n\n ? ", Question::TaskMenu},
      {"WHAT DAY NUMBER DO YOU SELECT (0 TO QUIT)? ", Question::DayToArrange},
      {"WHAT IS THE IDENTIFICATION NUMBER OF THE JOB (0 TO QUIT)? ", Question::JobToArrange},
      {"PRESS RETURN.", Question::Acknowledgement},
      {"NO GOOD", Question::Acknowledgement},
      {"THAT IS NOT AT THE END.", Question::Acknowledgement},
      {"return to sign-on and select a task", Question::Acknowledgement},
      {"PUBLIC RECORD TO GET THESE (Y/N)? ", Question::Offer},
      {"(Y/N)? ", Question::YesNo},
      {"ANY DAY OF THE WEEK\n\n ? ", Question::Today},
      {"(-1 TO QUIT)? ", Question::Person},
      {"WHAT IS THE NUMBER WHERE THE JOB IS? ", Question::Position},
      {"WHAT IS THE JOB'S IDENTIFICATION NUMBER? ", Question::JobToAssign},
  };
  for (const Ending& e : kEndings)
    if (endsWith(screen, e.text)) return e.question;
  return Question::Unknown;
}

const char* nameOf(Question question) {
  // Indexed by the enum's value, so the names must stay in the order of Question, and a new
  // question needs its name at the same place.
  static const char* const kNames[] = {
      "main menu",       "security number", "task menu", "day to arrange", "job to arrange",
      "acknowledgement", "offer",           "yes or no", "today",          "person",
      "position",        "job to assign",   "unknown"};
  return kNames[static_cast<int>(question)];
}

std::string ReplyMaker::pick(std::initializer_list<const char*> choices) {
  // Every entry is equally likely, so an entry listed twice comes up twice as often. The list must
  // not be empty, since below(0) would divide by zero.
  return *(choices.begin() + below(choices.size()));
}

std::string ReplyMaker::anyNumber() {
  switch (below(8)) {
    case 0:
      return std::to_string(below(21));
    case 1:
      return "-" + std::to_string(below(1000));
    case 2: {
      // A whole number of any magnitude, up to far beyond every range.
      std::string digits = std::to_string(1 + below(9));
      // The count is drawn once, before the loop: 0 to 44 digits after a first one that is not 0,
      // so 1 to 45 digits in all.
      for (std::uint64_t n = below(45); n > 0; --n) digits += static_cast<char>('0' + below(10));
      return chance(20) ? "-" + digits : digits;
    }
    case 3:
      // Both sides of the limits of 16-bit whole numbers, and values at or around 2 to the 24th,
      // 31st and 32nd.
      return pick({"32766", "32767", "32768", "-32767", "-32768", "-32769", "65535", "65536",
                   "65537", "16777215", "16777216", "16777217", "2147483648", "9999999", "10000000",
                   "4294967296"});
    case 4:
      return std::to_string(below(1000)) + "." + std::to_string(below(100000));
    case 5:
      return pick({".5",         "5.",  "-.5",    "-0.5",   "0.1",        "2.5",   "1.0000001",
                   "0.99999999", "-0",  "+0",     "0.0",    "000",        "+5",    "0004711",
                   "4711.000",   "1.5", "8.9999", "9.0001", "0.49999997", "100.5", "900.5"});
    case 6:
      // Exponent forms, with values around the largest and smallest single precision numbers and
      // some far beyond double precision.
      return pick({"1e38",           "-1e38",   "1E38",    "3.4028235e38", "3.4028236e38", "3.5e38",
                   "1e39",           "-3.5E38", "1e-38",   "1e-45",        "-1e-45",       "1e-46",
                   "1.17549435e-38", "1E-39",   "4.711E3", "47110e-1",     "1E2",          "1e+2",
                   "1E-0",           "1e0",     "9e99999", "1e-99999",     "0e0",          "2.5E0",
                   "9.01e2"});
    default:
      return std::to_string(below(32767));
  }
}

std::string ReplyMaker::wildReply() {
  switch (below(9)) {
    case 0:
    case 1:
      return anyNumber();
    case 2:
      return pick({"ABC", "Y", "y", "N", "n", "YES", "NO", "x", "Q", "QUIT", "FIVE", "e", "E"});
    case 3:
      return pick({"", "", " ", "   ", "\t", "\t5\t", "  7  ", " -1 ", "\r", " \r"});
    case 4:
      return pick({"5 5",   "1,5",       "5-",       "1e",     "e5",   "--1", "+-1",
                   "1..2",  ".",         "-",        "+",      "0x10", "nan", "NaN",
                   "inf",   "-inf",      "infinity", "1e5000", "1E+",  "..5", "5e-",
                   "1 2 3", "4711 4711", "2.5.",     "1e2.5",  "+.e"});
    case 5:
      if (chance(20))
        return std::string(
            "5\0"
            "5",
            3);  // a NUL byte inside the line
      // The 5 after \xa0 is a literal of its own for a like reason: a hex escape takes every hex
      // digit that follows it.
      return pick({"\x1b[2J", "\x7f", "\x01\x02\x03", "\xff\xfe", "\xc3\xa9",
                   "\xc2\xa0"
                   "5",
                   "5\x1b", "\x1b", "\b\b\b"});
    case 6: {
      // A long line: digits, letters, blanks, or a number drowned in zeros.
      const size_t length = chance(10) ? 100000 : 300 + below(5000);
      switch (below(5)) {
        case 0:
          return std::string(length, '7');
        case 1:
          return std::string(length, 'A');
        case 2:
          return std::string(length, ' ') + "2";
        case 3:
          return std::string(length, '0') + "1";
        default:
          return "0." + std::string(length, '0') + "1";
      }
    }
    case 7: {
      std::string letters;
      for (std::uint64_t n = 1 + below(12); n > 0; --n)
        letters += static_cast<char>(' ' + below(95));
      return letters;
    }
    default:
      return anyNumber() + (chance(50) ? " " : "") + (chance(50) ? "\r" : "");
  }
}

std::string ReplyMaker::fitting(Question question) {
  switch (question) {
    case Question::MainMenu:
      if (chance(60)) return pick({"0", "8", "-1", "2.5", "5.5", "4.9999999", "70", "1e1"});
      // The whole numbers 1 to 7, some in another spelling: 0.6E1 is 6. This list is used 40 times
      // in 100.
      return pick({"1", "2", "3", "4", "5", "6", "7", "5.0", "7.0", "0.6E1", "+3"});
    case Question::SecurityNumber:
      if (chance(85)) return pick({"4711", "4711", "4711", "04711", "4711.0", " 4711 ", "4.711E3"});
      return pick({"4712", "0", "", "-4711", "4711.5", "4711.0001", "47110"});
    case Question::TaskMenu:
      if (chance(90)) return chance(50) ? "1" : "2";
      return pick({"0", "3", "-1", "1.5", "1.0", "2.0", "2e0"});
    case Question::DayToArrange:
      // Quitting has its own small chance here and in the job and person questions, so that most
      // visits to the question lead on.
      if (chance(15)) return "0";
      return pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-1", "9.5", "2.5"});
    case Question::JobToArrange:
      if (chance(15)) return "0";
      return pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "-1", "2.5", "32767"});
    case Question::Acknowledgement:
      return chance(70) ? "" : wildReply();
    case Question::Offer:
      // A plain Y or y has 10 chances in 100 here, against 2 in 9 for the other yes or no
      // questions.
      return chance(10) ? pick({"Y", "y"}) : pick({"N", "n", "YES", "", " Y ", "NO"});
    case Question::YesNo:
      return pick({"N", "N", "N", "Y", "y", "n", "YES", "", " Y "});
    case Question::Today:
      return pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "10", "2.5", "8.9999"});
    case Question::Person:
      if (chance(10)) return "-1";
      return pick({"0", "0", "1", "1", "2", "3", "3", "4", "4", "5", "32767", "-0.5", "0.5", "2.5",
                   "32766", "32768", "-2"});
    case Question::Position:
      // Mostly a slot of a day's list or the one right after it.
      if (chance(65))
        return pick({"1",   "2",   "3",   "4",   "101", "102", "103", "104", "105", "201",
                     "202", "301", "305", "310", "311", "401", "501", "600", "601", "602",
                     "701", "799", "800", "801", "899", "900", "901", "902"});
      // Slots further from the usual entries, and numbers below, beyond or between the 900 slots.
      return pick({"5",     "50",    "100", "106", "150", "199", "200",  "206",   "300",
                   "312",   "402",   "700", "802", "898", "903", "1000", "32765", "32766",
                   "32767", "32768", "0",   "-1",  "1.5", "1e9", "900.5"});
    case Question::JobToAssign:
      return pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "0", "-1", "2.5"});
    case Question::Unknown:
      break;
  }
  return wildReply();
}

std::string ReplyMaker::replyTo(Question question) {
  // Wild replies are rarer at the security number, where a wrong answer would keep the script from
  // getting deeper. The chances add up with those in fitting: an acknowledgement gets a wild reply
  // in 20 + 80 * 0.30 = 44 cases of 100.
  if (chance(question == Question::SecurityNumber ? 5 : 20)) return wildReply();
  return fitting(question);
}

RandomKeyboard::RandomKeyboard(std::uint64_t seed, int maxReplies) : maker_(seed) {
  // Half the scripts end early, anywhere, and half of those in mid-line.
  const bool early = maker_.chance(50);
  // With 60 as the maximum, below(61) gives 0 to 60, so an early script may end before its first
  // reply. The cut then has no effect, since makeNextLine stops before it makes a line.
  repliesBeforeTheEnd_ =
      early ? static_cast<int>(maker_.below(static_cast<std::uint64_t>(maxReplies) + 1))
            : maxReplies;
  cutTheLastLine_ = early && maker_.chance(50);
}

void RandomKeyboard::makeNextLine() {
  line_.clear();
  next_ = 0;
  if (replies_ >= repliesBeforeTheEnd_) {
    ended_ = true;
    return;
  }
  const Question question = questionOn(std::string_view(screen()).substr(screenMark_), previous_);
  // Kept for the next call: after a redo the same question is found again, however often the redo
  // repeats, and is counted in asked_ each time.
  previous_ = question;
  ++asked_[question];
  std::string reply = maker_.replyTo(question);
  // Moved only after the question has been read. The next call then sees just what the program
  // wrote in answer to this reply, which the redo test needs, as it looks at the start of that
  // text.
  screenMark_ = screen().size();
  ++replies_;
  if (replies_ == repliesBeforeTheEnd_ && cutTheLastLine_) {
    // Keeps anything from no byte to the whole reply, but no line feed: "4711" may become "", "47"
    // or "4711".
    line_ = reply.substr(0, maker_.below(reply.size() + 1));
    ended_ = true;
    return;
  }
  line_ = reply + (maker_.chance(5) ? "\r\n" : "\n");
}

std::optional<char> RandomKeyboard::readByte() {
  if (next_ >= line_.size()) {
    if (ended_) return std::nullopt;
    makeNextLine();
    // A finished line has at least its line feed, so an empty one means that the input has ended
    // or that the last reply was cut to nothing. Since ended_ stays set, later calls give the end
    // again.
    if (next_ >= line_.size()) return std::nullopt;
  }
  const char c = line_[next_++];
  typed_ += c;
  return c;
}

void RandomKeyboard::write(std::string_view text) {
  FakeEnv::write(text);
  // The limit is 64 MiB for the whole run, not for one write.
  if (screen().size() > (64u << 20)) throw Runaway{"the screen grows without end"};
}

void RandomKeyboard::sleepFor(double seconds) {
  FakeEnv::sleepFor(seconds);
  if (seconds >= 1) ++pauses_;
  slept_ += seconds;
  // The sum includes the short waits that pauses_ leaves out. 1200 pauses of three seconds make
  // exactly 3600 and pass; the next one throws.
  if (slept_ > 3600) throw Runaway{"the clock runs on for an hour"};
}

std::string escaped(std::string_view script, size_t limit) {
  std::string out;
  for (size_t i = 0; i < script.size() && i < limit; ++i) {
    // Taken as unsigned, since a negative char would pass the test for control bytes and print as
    // more than two hex digits.
    const auto c = static_cast<unsigned char>(script[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      // Doubled so that a typed backslash and n can be told from a line feed.
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts bytes of the script, not of the escaped text, where one byte can take four
  // characters.
  if (script.size() > limit) out += "... (" + std::to_string(script.size()) + " bytes)";
  return out;
}

}  // namespace random_replies
