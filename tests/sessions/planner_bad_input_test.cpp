// Every prompt of PLANNER fed replies that are no good for it, and the end of
// the input: no crash, no hang, no run-time error but the end of the input,
// and no record written outside the files' records.
#include <filesystem>

#include "support/planner_fixture.h"

using namespace planner_fixture;
using namespace testing_support;

namespace {

struct Prompt {
  const char* name;
  std::string reach;  // the replies that lead to the prompt
  std::string text;   // the prompt as the screen shows it
  bool numeric;       // letters get "?REDO FROM START"
};

// Names the prompt in test listings, in place of its bytes.
void PrintTo(const Prompt& prompt, std::ostream* out) {
  *out << prompt.name;
}

std::string repeated(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

const Prompt kPrompts[] = {
    {"SecurityNumber", "", kSecurityQuestion, true},
    {"TaskMenu", "4711\n", "\n ? ", true},
    {"DayToArrange", "4711\n1\n", "WHAT DAY NUMBER DO YOU SELECT (0 TO QUIT)? ", true},
    {"JobToArrange", "4711\n1\n2\n", kJobQuestion, true},
    {"PressReturn", "4711\n1\n1\n" + repeated("2\n", 100), "PRESS RETURN.", false},
    {"Offer", "4711\n2\n", kOffer, false},
    {"Today", "4711\n2\nN\n", "\n ? ", true},
    {"Person", "4711\n2\nN\n2\n", kPersonQuestion, true},
    {"PersonNoGood", "4711\n2\nN\n2\n4\n", "NO GOOD", false},
    {"Position", "4711\n2\nN\n2\n0\n", kPositionQuestion, true},
    {"JobToAssign", "4711\n2\nN\n2\n0\n104\n", kJobNumberQuestion, true},
    {"OnceOnly", "4711\n2\nN\n2\n0\n104\n3\n", kOnceQuestion, false},
};

// Prompts whose reply, whatever it is, is followed by the pause: only the end
// of the input is fed to them.
const Prompt kPromptsBeforeAPause[] = {
    {"NotAtTheEnd", "4711\n2\nN\n2\n0\n110\n3\nN\n", "THAT IS NOT AT THE END.", false},
    {"SignOn", "4711\n2\nN\n2\n2\n104\n3\nN\n", "return to sign-on and select a task", false},
};

class PlannerEndOfInput : public PlannerSession, public ::testing::WithParamInterface<Prompt> {
 protected:
  // What must hold after any session: the files keep their records, and a
  // stop is the end of the input and nothing else.
  void expectNoHarm(const SessionResult& r, const std::string& what) {
    EXPECT_TRUE(r.status == 0 || r.status == 1) << what << " status " << r.status;
    EXPECT_EQ(std::filesystem::file_size(dir_ / "DATA4"), 9000u) << what;
    EXPECT_EQ(std::filesystem::file_size(dir_ / "RECORDS1"), 3u * 131u) << what;
    if (r.status == 1) {
      EXPECT_EQ(r.errors, "?INPUT PAST END (ERROR 62)\n") << what;
      EXPECT_EQ(file("DATA3"), standardTotals()) << what;
    }
  }
};

class PlannerBadReplies : public PlannerEndOfInput {};

TEST_P(PlannerEndOfInput, StopsWithDataThreeAsItWas) {
  const Prompt& p = GetParam();
  SessionResult r = run(p.reach, 10);
  EXPECT_EQ(r.screen.substr(r.screen.size() - std::min(r.screen.size(), p.text.size())), p.text);
  EXPECT_EQ(r.status, 1);
  expectNoHarm(r, "end of input");
}

TEST_P(PlannerBadReplies, LettersEmptyHugeAndTinyRepliesDoNoHarm) {
  const Prompt& p = GetParam();
  for (const char* reply : {"ABC", "", "1E38", "-1E38", "1E-38", "  7 7"}) {
    writeStandardData();
    SessionResult r = run(p.reach + reply + "\n", 10);
    expectNoHarm(r, reply);
    if (p.numeric && (std::string(reply) == "ABC" || std::string(reply) == "  7 7")) {
      const std::string redo =
          p.text + "?REDO FROM START\n" + p.text.substr(p.text.rfind('\n') + 1);
      EXPECT_NE(r.screen.find(redo), std::string::npos) << reply << "\n" << r.screen;
    }
  }
}

const auto kName = [](const auto& param) { return std::string(param.param.name); };
INSTANTIATE_TEST_SUITE_P(EveryPrompt, PlannerBadReplies, ::testing::ValuesIn(kPrompts), kName);
INSTANTIATE_TEST_SUITE_P(EveryPrompt, PlannerEndOfInput, ::testing::ValuesIn(kPrompts), kName);
INSTANTIATE_TEST_SUITE_P(BeforeAPause, PlannerEndOfInput, ::testing::ValuesIn(kPromptsBeforeAPause),
                         kName);

}  // namespace
