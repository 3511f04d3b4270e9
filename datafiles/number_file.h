#pragma once
// NumberFile: a text file of numbers in the number print form, in lines that
// end with carriage return and line feed. It is read from the start, number by
// number, or written from the start, never both at once.
//
// Reading takes the whole file under a shared lock at open. Blanks, tabs,
// carriage returns, line feeds and commas separate numbers; a token that is not
// a number is run-time error 13 naming the file.
// Writing collects the lines and puts them in place at close, as one atomic
// replacement of the file (see rt::replaceFile).

#include <string>
#include <vector>

namespace df {

class NumberFile {
 public:
  // Error 53 when the file does not exist, 70 when another station writes it.
  void openForReading(const std::string& name);
  // Reads numbers from `text` as if it were the content of the file `name`.
  void openText(const std::string& name, std::string text);
  bool atEnd() const;
  float readNumber();

  void openForWriting(const std::string& name);
  void writeLine(const std::vector<float>& numbers);

  // After writing, the written text is complete in the file.
  void close();

  bool isOpen() const { return mode_ != Mode::Closed; }
  const std::string& name() const { return name_; }

  // One line as writeLine writes it: the numbers in the print form, joined with
  // nothing between them, then CR LF.
  static std::string lineOf(const std::vector<float>& numbers);

 private:
  enum class Mode { Closed, Reading, Writing };
  size_t nextTokenStart() const;

  Mode mode_ = Mode::Closed;
  std::string name_;
  std::string text_;
  size_t position_ = 0;
};

}  // namespace df
