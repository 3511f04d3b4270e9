// START in a real terminal: tmux runs it on a screen full of earlier output,
// and the menu must stand at the top of the cleared screen with the prompt on
// the twentieth line. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace {

// Runs a shell command and gives what it printed.
std::string output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[512];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    pclose(pipe);
  }
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    result.push_back(text.substr(start, end - start));
  return result;
}

TEST(StartTerminal, TheMenuStandsAtTheTopOfAClearedScreenWithThePromptOnLineTwenty) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const std::string tmux = "tmux -f /dev/null -L jobshare-test-" + std::to_string(getpid());
  const std::string start = (testing_support::binDir() / "START").string();
  ASSERT_EQ(std::system(
                (tmux + " new-session -d -x 80 -y 25 -s menu 'seq 1 200; " + start + "; sleep 30'")
                    .c_str()),
            0);

  std::string screen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (screen.find("TASK NUMBER?") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    screen = output(tmux + " capture-pane -p -t menu");
  }
  const std::string cursor = output(tmux + " display -p -t menu '#{cursor_x},#{cursor_y}'");
  [[maybe_unused]] int stopped = std::system((tmux + " kill-server").c_str());

  std::vector<std::string> rows = lines(screen);
  ASSERT_GE(rows.size(), 20u) << screen;
  EXPECT_EQ(rows[0], "");
  EXPECT_NE(rows[1].find("MAIN MENU"), std::string::npos) << rows[1];
  EXPECT_EQ(rows[3], "WHAT TASK DO YOU WISH TO DO?");
  EXPECT_EQ(rows[5], "   1 - RETURN TO SIGN-ON; REPORT HAVING DONE A JOB.");
  EXPECT_EQ(rows[17], "   7 - RETURN TO THE DISK OPERATING SYSTEM");
  EXPECT_EQ(rows[19], "TASK NUMBER?");  // capture-pane drops the trailing blank
  for (size_t row = 20; row < rows.size(); ++row) EXPECT_EQ(rows[row], "") << "row " << row + 1;
  EXPECT_EQ(cursor, "13,19\n") << "the cursor waits after \"TASK NUMBER? \" on line 20";
}

}  // namespace
