#pragma once
// Every line a program writes fits an 80-column screen. The session runner
// checks each session's output with this, so every scripted session is a test
// of it.

#include <string>
#include <vector>

namespace testing_support {

inline constexpr size_t kScreenColumns = 80;

// The lines of `output` (standard output or error) wider than the screen, as a
// terminal would show them. A prompt ends its line once the reply is typed and
// echoed, so a line is also taken to end after "? " and after each
// acknowledgement text; a clear screen ends one too. The usage lines of the
// command line, and what PLANNER keeps as it always was, are left out.
std::vector<std::string> linesWiderThanTheScreen(const std::string& output);

}  // namespace testing_support
