/*
 * Turns a list of fields into one CSV line and back, keeping no state between calls.
 * parseCsvRecordInto reads back what csvRecord writes from one or more fields, and parseCsvRecord
 * wraps it for callers that want a fresh list. spreadsheetText and storedTextOf form an inner
 * pair: the first belongs before csvRecord, the second on a field already parsed.
 */
#include "datafiles/csv.h"

#include <algorithm>

namespace df {

namespace {

bool needsQuotes(std::string_view field) {
  return field.find_first_of(",\"\r\n") != std::string_view::npos;
}

}  // namespace

std::string csvRecord(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    if (!needsQuotes(fields[i])) {
      line += fields[i];
      continue;
    }
    line += '"';
    for (char c : fields[i]) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

std::optional<std::vector<std::string>> parseCsvRecord(std::string_view line) {
  std::vector<std::string> fields;
  if (!parseCsvRecordInto(line, fields)) return std::nullopt;
  return fields;
}

bool parseCsvRecordInto(std::string_view line, std::vector<std::string>& fields) {
  if (line.ends_with("\r\n")) {
    line.remove_suffix(2);
  } else if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  size_t count = 0;
  size_t i = 0;
  for (;;) {
    // Strings left from an earlier call are overwritten in place, and the list grows only when
    // this record has more fields. After a false return it can hold a mix of new and old fields.
    if (count == fields.size()) fields.emplace_back();
    std::string& field = fields[count++];
    field.clear();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;  // the quote never closes
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      if (i < line.size() && line[i] != ',') return false;
    } else {
      size_t end = i;
      for (; end < line.size() && line[end] != ','; ++end)
        if (line[end] == '"' || line[end] == '\r' || line[end] == '\n') return false;
      field.assign(line.substr(i, end - i));
      i = end;
    }
    // A comma at the very end leads to one more turn, so "a," yields "a" and an empty field; an
    // empty line yields one empty field.
    if (i == line.size()) break;
    ++i;  // the comma
  }
  fields.resize(count);
  return true;
}

std::string spreadsheetText(std::string_view stored) {
  if (stored.empty() ||
      std::string_view("=+-@\t\r'").find(stored.front()) == std::string_view::npos)
    return std::string(stored);
  return "'" + std::string(stored);
}

std::string_view storedTextOf(std::string_view field) {
  if (field.starts_with('\'')) field.remove_prefix(1);
  return field;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view withoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace df
