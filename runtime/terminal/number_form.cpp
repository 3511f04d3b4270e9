#include "runtime/terminal/number_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rt {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Accepts exactly the number text grammar of the header.
bool isNumberText(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

// A whole number of up to 7 digits, the usual text in the files (member,
// job and slot numbers, most values), is exact as a single: no strtof needed,
// which matters for a history of a million lines.
std::optional<float> shortWholeNumber(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 7) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value == 0) return 0.0f;
  return static_cast<float>(negative ? -value : value);
}

}  // namespace

std::string canonicalNumberText(float value) {
  if (value == 0) return "0";
  std::string sign = value < 0 ? "-" : "";
  float magnitude = std::fabs(value);
  char digits[64];
  std::to_chars_result r;
  if (magnitude < 1e7f && magnitude == std::trunc(magnitude)) {
    r = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude));
  } else {
    r = std::to_chars(digits, digits + sizeof digits, magnitude);
  }
  std::string text(digits, r.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return sign + text;
}

std::string numberPrintForm(float value) {
  std::string text = canonicalNumberText(value);
  if (text[0] != '-') text.insert(text.begin(), ' ');
  text.push_back(' ');
  return text;
}

std::optional<float> parseNumberText(std::string_view text) {
  if (const auto whole = shortWholeNumber(text)) return whole;
  if (!isNumberText(text)) return std::nullopt;
  std::string copy(text);  // strtof needs a terminated string
  float value = std::strtof(copy.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;  // beyond the single-precision range
  // strtof gives the nearest single, subnormals included, so that every print
  // form reads back as the value printed; one too small even for those is 0.
  if (value == 0) return 0.0f;
  return value;
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<float> parseNumericReply(std::string_view reply) {
  std::string_view number = trimBlanks(reply);
  if (number.empty()) return 0.0f;
  return parseNumberText(number);
}

}  // namespace rt
