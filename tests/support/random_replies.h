#pragma once
// Random reply scripts for START and PLANNER, made up one reply at a time.
//
// A RandomKeyboard is a FakeEnv whose keyboard invents each reply when the
// program asks for it: it reads the question off the screen, and answers with
// a reply that fits the question most of the time (so that scripts get deep
// into the dialogue) and otherwise with a wild one: numbers of every size and
// form, letters, blanks, empty and very long lines, control bytes. The input
// ends after a chosen number of replies, sometimes in the middle of a line.
// Everything follows from the seed, and what was typed is kept, so the same
// script can be piped into the real program.
//
// The keyboard also guards against a program that never ends: a screen that
// grows without bound or a clock that runs on for an hour throws Runaway.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>

#include "support/test_support.h"

namespace random_replies {

// What the program asks, told from the screen since the last reply.
enum class Question {
  MainMenu,
  SecurityNumber,
  TaskMenu,
  DayToArrange,
  JobToArrange,
  Acknowledgement,
  Offer,
  YesNo,
  Today,
  Person,
  Position,
  JobToAssign,
  Unknown,
};

// `previous` is the question of the last reply: after "?REDO FROM START" the
// same question comes again.
Question questionOn(std::string_view screenSinceLastReply, Question previous);
const char* nameOf(Question question);

// Thrown when a run looks like it would never end.
struct Runaway {
  std::string what;
};

class ReplyMaker {
 public:
  explicit ReplyMaker(std::uint64_t seed) : rng_(seed) {}

  // One reply line, without its line feed.
  std::string replyTo(Question question);
  // A reply that fits no question in particular.
  std::string wildReply();
  // A number in one of the many forms a keyboard can give.
  std::string anyNumber();

  std::uint64_t below(std::uint64_t n) { return rng_() % n; }
  bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

 private:
  std::string pick(std::initializer_list<const char*> choices);
  std::string fitting(Question question);

  std::mt19937_64 rng_;
};

class RandomKeyboard : public testing_support::FakeEnv {
 public:
  // `maxReplies` bounds every script; the seed chooses where the input ends.
  explicit RandomKeyboard(std::uint64_t seed, int maxReplies = 60);

  std::optional<char> readByte() override;
  void write(std::string_view text) override;
  void sleepFor(double seconds) override;

  // Every byte the program read, in order: the script.
  const std::string& typed() const { return typed_; }
  int replies() const { return replies_; }
  // Pauses of three seconds (the retry's short waits are not counted).
  int pauses() const { return pauses_; }
  // How often each question was answered.
  const std::map<Question, int>& asked() const { return asked_; }

 private:
  void makeNextLine();

  ReplyMaker maker_;
  int repliesBeforeTheEnd_;
  bool cutTheLastLine_;
  Question previous_ = Question::Unknown;
  std::string line_;
  size_t next_ = 0;
  size_t screenMark_ = 0;
  bool ended_ = false;
  std::string typed_;
  int replies_ = 0;
  int pauses_ = 0;
  double slept_ = 0;
  std::map<Question, int> asked_;
};

// The script as C-style escaped text, cut after `limit` bytes, for messages.
std::string escaped(std::string_view script, size_t limit = 3000);

}  // namespace random_replies
