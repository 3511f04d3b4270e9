#pragma once
// CSV as RFC 4180 writes it, for the files that people open in a spreadsheet
// (HISTORY.CSV, WEEK.CSV): fields separated by commas, a record ended by CR LF,
// a field quoted when it holds a comma, a quote, CR or LF, with its quotes
// doubled.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace df {

// One record with its CR LF.
std::string csvRecord(const std::vector<std::string>& fields);

// The fields of one record as csvRecord writes it, with or without its line
// end; nullopt when it is not one (an unclosed quote, text after a closing
// quote). Quoted fields holding a line end are not read: the files written
// here never hold one, so a line is a record.
std::optional<std::vector<std::string>> parseCsvRecord(std::string_view line);
// The same into `fields`, whose strings are used again (a long file read
// line by line then allocates almost nothing); false when it is not one.
bool parseCsvRecordInto(std::string_view line, std::vector<std::string>& fields);

// A stored text as a field a spreadsheet shows as text, never as a formula:
// a text that starts with =, +, -, @, a tab or a carriage return gets a
// leading ', and so does one that starts with ' itself, so that reading
// back is never in doubt ("'abc" is written "''abc").
std::string spreadsheetText(std::string_view stored);
// The stored text of a field written by spreadsheetText.
std::string_view storedTextOf(std::string_view field);

// A stored text field as it is written out: trailing blanks removed.
std::string_view withoutTrailingBlanks(std::string_view text);

}  // namespace df
