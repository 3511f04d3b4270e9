/*
 * Holds the whole text in memory in both directions, with mode_ deciding which calls are allowed.
 * Reading fills text_ at open and moves position_ through it one token at a time. Writing appends
 * to the same text_ and reaches the disk only in close, so lines never followed by a close are
 * lost.
 */
#include "datafiles/number_file.h"

#include "runtime/changes/file_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"
#include "runtime/terminal/number_form.h"

namespace df {

namespace {
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',';
}
}  // namespace

void NumberFile::openForReading(const std::string& name) {
  // Read before openText changes a member, so a failed open leaves the object as it was.
  std::string text = rt::trapped([&] { return rt::readWholeFile(name); });
  openText(name, std::move(text));
}

void NumberFile::openText(const std::string& name, std::string text) {
  mode_ = Mode::Reading;
  name_ = name;
  text_ = std::move(text);
  position_ = 0;
}

size_t NumberFile::nextTokenStart() const {
  size_t i = position_;
  while (i < text_.size() && isSeparator(text_[i])) ++i;
  return i;
}

bool NumberFile::atEnd() const {
  return nextTokenStart() >= text_.size();
}

float NumberFile::readNumber() {
  if (mode_ != Mode::Reading) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  size_t start = nextTokenStart();
  if (start >= text_.size()) throw rt::RuntimeError(rt::kInputPastEnd, name_);
  size_t end = start;
  while (end < text_.size() && !isSeparator(text_[end])) ++end;
  std::optional<float> value =
      rt::parseNumberText(std::string_view(text_).substr(start, end - start));
  if (!value) throw rt::RuntimeError(rt::kTypeMismatch, name_);
  // Moved only after a successful parse, so a bad token is met again by the next call. In " 12, 7"
  // the first call takes bytes 1 to 2 and stops at 3, the second starts at 5.
  position_ = end;
  return *value;
}

void NumberFile::openForWriting(const std::string& name) {
  mode_ = Mode::Writing;
  name_ = name;
  text_.clear();
}

void NumberFile::writeLine(const std::vector<float>& numbers) {
  if (mode_ != Mode::Writing) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  text_ += lineOf(numbers);
}

void NumberFile::close() {
  if (mode_ == Mode::Writing) {
    // Where this throws, mode_ and text_ are kept.
    rt::trapped([&] { rt::replaceFile(name_, [&](const auto&) { return text_; }); });
  }
  mode_ = Mode::Closed;
  text_.clear();
  position_ = 0;
}

std::string NumberFile::lineOf(const std::vector<float>& numbers) {
  std::string line;
  for (float n : numbers) line += rt::numberPrintForm(n);
  return line + "\r\n";
}

}  // namespace df
