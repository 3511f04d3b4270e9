/*
 * Edits a reply key by key in line_ and moves it to done_ when a line feed or end of input closes
 * it; taken() then hands it over once.
 */
#include "runtime/terminal/secret_line.h"

namespace rt {

namespace {

bool isKey(char key, int wanted) {
  // Compared as unsigned, so a byte of 0x80 or more can match its key code.
  return wanted >= 0 && static_cast<unsigned char>(key) == wanted;
}

bool continuesCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

}  // namespace

SecretLine::Step SecretLine::take(char key, const LineKeys& keys) {
  if (key == '\n') {
    done_ = line_ + '\n';
    line_.clear();
    return Step::Line;
  }
  if (isKey(key, keys.endOfInput)) return end();
  if (isKey(key, keys.erase)) {
    // A whole character goes, as the terminal erases one in UTF-8.
    while (!line_.empty() && continuesCharacter(line_.back())) line_.pop_back();
    // The two bytes C3 A9 lose A9 in the loop above and C3 here; a single-byte character skips the
    // loop.
    if (!line_.empty()) line_.pop_back();
  } else if (isKey(key, keys.kill)) {
    line_.clear();
  } else if (isKey(key, keys.wordErase)) {
    while (!line_.empty() && (line_.back() == ' ' || line_.back() == '\t')) line_.pop_back();
    while (!line_.empty() && line_.back() != ' ' && line_.back() != '\t') line_.pop_back();
  } else if (line_.size() < kLongest) {
    line_ += key;
  }
  return Step::More;
}

SecretLine::Step SecretLine::end() {
  // A Part leaves the line empty, so a second end-of-input key straight after it gives EndOfInput.
  if (line_.empty()) return Step::EndOfInput;
  done_ = line_;
  line_.clear();
  return Step::Part;
}

std::string SecretLine::taken() {
  std::string done;
  done.swap(done_);
  return done;
}

void SecretLine::drop() {
  line_.clear();
  done_.clear();
}

}  // namespace rt
