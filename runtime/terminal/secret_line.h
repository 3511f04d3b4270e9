#pragma once
// The line editing of a secret reply. The terminal is not left to gather the
// reply as a whole line (its line buffer would be handed to the shell when the
// program is killed at the question, digits and all): the program takes each
// key as it is typed and edits the line itself, as the terminal would with the
// keys it was found with (erase, kill, word erase, end of input). Nothing is
// shown as it is typed; the line end alone goes to the screen, as before.

#include <cstddef>
#include <string>

namespace rt {

// The editing keys of the terminal as found; a key that is off (the
// terminal's "disabled" value) never matches.
struct LineKeys {
  int erase = -1;
  int kill = -1;
  int wordErase = -1;  // -1 where the terminal's extended editing is off
  int endOfInput = -1;
};

class SecretLine {
 public:
  // A line longer than this keeps its first bytes: the reply a program takes
  // is shorter still.
  static constexpr size_t kLongest = 64 * 1024;

  enum class Step {
    More,        // the key is taken; the line goes on
    Line,        // RETURN: the line is whole (a line feed ends it)
    Part,        // end of input after some keys: the line so far, unended
    EndOfInput,  // end of input at the start of a line
  };

  // Takes one key, edited by the terminal's keys. After Line or Part,
  // taken() gives what the reader gets.
  Step take(char key, const LineKeys& keys);
  // The terminal gave no more (it hung up): Part or EndOfInput.
  Step end();
  // What the last Line or Part gave, and the line starts afresh.
  std::string taken();
  // Forgets what was typed (a stop or a signal dropped it).
  void drop();

 private:
  std::string line_;
  std::string done_;
};

}  // namespace rt
