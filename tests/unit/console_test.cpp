// The Console on a scripted keyboard and a captured screen.
#include "runtime/terminal/console.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/errors/runtime_error.h"
#include "support/test_support.h"

namespace {

using testing_support::errorCodeOf;

using testing_support::FakeEnv;

// The same call gives different output depending on what the environment says about its terminal.
// The first escape moves the cursor home and the second erases the screen.
TEST(Console, ClearScreenIsAFormFeedOffATerminalAndTheEscapesOnOne) {
  FakeEnv file;
  rt::Console(file).clearScreen();
  EXPECT_EQ(file.screen(), "\f");

  FakeEnv terminal;
  terminal.terminal_ = true;
  rt::Console(terminal).clearScreen();
  EXPECT_EQ(terminal.screen(), "\x1b[H\x1b[2J");
}

// A number brings its own spacing: a blank or a minus sign in front and a blank behind. That is
// why 100 stands apart from its neighbours, -20 touches TOTAL, and the last line ends in a blank.
// No items and one empty text both print an empty line.
TEST(Console, PrintLineJoinsTextsAndNumbersInThePrintForm) {
  FakeEnv env;
  rt::Console console(env);
  console.printLine({"THERE IS ROOM FOR", 100.0f, "JOBS TO BE DONE ON ANY DAY"});
  console.printLine();
  console.printLine({""});
  console.printLine({"TOTAL", -20.0f, "AND", 1.5f});
  EXPECT_EQ(env.screen(),
            "THERE IS ROOM FOR 100 JOBS TO BE DONE ON ANY DAY\n"
            "\n"
            "\n"
            "TOTAL-20 AND 1.5 \n");
}

TEST(Console, QuestionPromptPrintsQuestionMarkAndBlankAndReadsOneLine) {
  FakeEnv env("5\nrest of the input\n");
  rt::Console console(env);
  EXPECT_EQ(console.askNumber("TASK NUMBER"), 5.0f);
  EXPECT_EQ(env.screen(), "TASK NUMBER? ");
  // Never read past the line feed: the rest is for whoever asks next, or for
  // a program started by chaining.
  EXPECT_EQ(env.inputLeft(), std::string("rest of the input\n").size());
}

TEST(Console, ANumericReplyThatIsNotANumberAsksTheSameQuestionAgain) {
  // Four replies are refused before 7 is taken: letters, two numbers on one line, a word that C
  // parsers read as not-a-number, and a value above the float range, which ends near 3.4e38.
  // Blanks around 7 do no harm.
  FakeEnv env("abc\n1 2\nnan\n1e39\n 7 \n");
  rt::Console console(env);
  EXPECT_EQ(console.askNumber("PERSON NUMBER"), 7.0f);
  // The refusal follows the prompt on the same line because the captured screen holds no echo of
  // the typed Return.
  EXPECT_EQ(env.screen(),
            "PERSON NUMBER? ?REDO FROM START\n"
            "PERSON NUMBER? ?REDO FROM START\n"
            "PERSON NUMBER? ?REDO FROM START\n"
            "PERSON NUMBER? ?REDO FROM START\n"
            "PERSON NUMBER? ");
}

// An empty line counts as an answer here, unlike text that is not a number, so the question is not
// repeated.
TEST(Console, AnEmptyNumericReplyIsZero) {
  FakeEnv env("\n");
  EXPECT_EQ(rt::Console(env).askNumber("DAY"), 0.0f);
}

TEST(Console, CarriageReturnBeforeTheLineFeedIsDropped) {
  // The three replies cover a number, a text with blanks before the carriage return, and a text
  // with another carriage return inside it.
  FakeEnv env("12\r\n  Y \r\nA\rB\r\n");
  rt::Console console(env);
  EXPECT_EQ(console.askNumber("JOB"), 12.0f);
  EXPECT_EQ(console.askText("ONCE ONLY"), "Y");
  EXPECT_EQ(console.askText("NAME"), "A\rB");  // only the one before the line feed
  EXPECT_EQ(env.screen(), "JOB? ONCE ONLY? NAME? ");
}

TEST(Console, TextReplyHasTheBlanksAtBothEndsRemoved) {
  // The second line is empty, and for a text question that is a valid reply: it comes back as an
  // empty string, without a second prompt.
  FakeEnv env("   y   \n\n");
  rt::Console console(env);
  EXPECT_EQ(console.askText("SURE"), "y");
  EXPECT_EQ(console.askText("SURE"), "");
}

TEST(Console, AcknowledgementPrintsItsTextAloneAndDiscardsAnyReply) {
  // One whole line goes to each acknowledgement, whether it holds words, nothing or a number. The
  // five characters left are "next" and its line feed, which shows that none of them read further.
  FakeEnv env("not a number at all\n\n3\nnext\n");
  rt::Console console(env);
  console.acknowledge("PRESS RETURN TO GO ON");
  console.acknowledge("PRESS RETURN");
  console.acknowledge("AGAIN");
  EXPECT_EQ(env.screen(), "PRESS RETURN TO GO ONPRESS RETURNAGAIN");
  EXPECT_EQ(env.inputLeft(), 5u);
}

TEST(Console, ALastLineWithoutItsLineFeedStillCounts) {
  // Input that ends after at least one character closes the line; with no character at all it is
  // an error, as the test for error 62 shows.
  FakeEnv env("4");
  EXPECT_EQ(rt::Console(env).askNumber("DAY"), 4.0f);
}

// An endless line must not grow memory without bound: the reply is its first
// 64 KiB, the rest of the line is dropped, and the next line is the next reply.
TEST(Console, AReplyLineIsCutAt64KiBAndTheRestOfTheLineDropped) {
  // The b is the last character inside the limit, so c and the 200000 x's are dropped. The final
  // line is exactly as long as the limit and must come back whole, which pins the boundary from
  // both sides.
  FakeEnv env(std::string(rt::kReplyLimit - 1, 'a') + "bc" + std::string(200000, 'x') + "\nnext\n" +
              std::string(rt::kReplyLimit, '7') + "\n");
  rt::Console console(env);
  EXPECT_EQ(console.askText("NAME"), std::string(rt::kReplyLimit - 1, 'a') + "b");
  EXPECT_EQ(console.askText("NAME"), "next");
  EXPECT_EQ(console.askText("NAME"), std::string(rt::kReplyLimit, '7'));
}

TEST(Console, EndOfInputWhileAReplyIsAwaitedIsError62) {
  // Each kind of prompt gets a fresh environment with no input, so one that failed to raise the
  // error cannot hide behind another.
  for (int prompt = 0; prompt < 4; ++prompt) {
    FakeEnv env;
    rt::Console console(env);
    int code = errorCodeOf([&] {
      switch (prompt) {
        case 0:
          console.askNumber("DAY");
          break;
        case 1:
          console.askText("NAME");
          break;
        case 2:
          console.acknowledge("PRESS RETURN");
          break;
        case 3:
          console.askSecretNumber("SECURITY NUMBER");
          break;
      }
    });
    EXPECT_EQ(code, rt::kInputPastEnd) << "prompt " << prompt;
  }
  // Also after a reply that was not a number: no loop on an exhausted input.
  FakeEnv env("abc\n");
  // The first reply is refused and the question is put again; the second prompt on the screen
  // shows that the error comes from the repeated read.
  rt::Console console(env);
  EXPECT_EQ(errorCodeOf([&] { console.askNumber("DAY"); }), rt::kInputPastEnd);
  EXPECT_EQ(env.screen(), "DAY? ?REDO FROM START\nDAY? ");
}

TEST(Console, TheSecretPromptTurnsEchoOffAndBackOnWhateverHappens) {
  FakeEnv answered("4711\n");
  EXPECT_EQ(rt::Console(answered).askSecretNumber("SECURITY NUMBER"), 4711.0f);
  // The order matters: off before the reply is read, on after it.
  EXPECT_EQ(answered.echoChanges_, (std::vector<bool>{false, true}));
  EXPECT_EQ(answered.screen(), "SECURITY NUMBER? ");

  FakeEnv retried("x\n12\n");
  EXPECT_EQ(rt::Console(retried).askSecretNumber("SECURITY NUMBER"), 12.0f);
  // A refused reply does not switch the echo again: one off and on pair spans both attempts.
  EXPECT_EQ(retried.echoChanges_, (std::vector<bool>{false, true}));

  FakeEnv ended;
  rt::Console console(ended);
  EXPECT_EQ(errorCodeOf([&] { console.askSecretNumber("SECURITY NUMBER"); }), rt::kInputPastEnd);
  // The error leaves askSecretNumber, yet the echo is back on, so a terminal would not be left
  // silent.
  EXPECT_EQ(ended.echoChanges_, (std::vector<bool>{false, true}));
}

TEST(Console, PlainQuestionsLeaveTheEchoAlone) {
  // The three lines answer a number question, a text question and an acknowledgement, none of
  // which may touch the echo.
  FakeEnv env("1\nY\n\n");
  rt::Console console(env);
  console.askNumber("DAY");
  console.askText("ONCE");
  console.acknowledge("PRESS RETURN");
  EXPECT_TRUE(env.echoChanges_.empty());
}

// Checks that everything written is handed on before each key is read.
class FlushCheckingEnv : public FakeEnv {
 public:
  using FakeEnv::FakeEnv;
  // Marks output as waiting until the next flush. Together with readByte this turns a missing
  // flush into a number the test can check; error output is not tracked.
  void write(std::string_view text) override {
    FakeEnv::write(text);
    pending_ = true;
  }
  void flush() override { pending_ = false; }
  std::optional<char> readByte() override {
    // Counting instead of failing at once lets the dialogue run to its end.
    if (pending_) ++readsWithOutputPending_;
    return FakeEnv::readByte();
  }
  int readsWithOutputPending_ = 0;

 private:
  bool pending_ = false;
};

TEST(Console, OutputIsFlushedBeforeEveryRead) {
  // The x is refused, so the repeated question is covered as well: its message and second prompt
  // must also be flushed before the next key is read.
  FlushCheckingEnv env("x\n5\nY\n\n");
  rt::Console console(env);
  console.printLine({"HEADING"});
  console.askNumber("DAY");
  console.askText("ONCE");
  console.acknowledge("PRESS RETURN");
  EXPECT_EQ(env.readsWithOutputPending_, 0);
}

}  // namespace
