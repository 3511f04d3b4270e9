#pragma once
// The week written to files, for a printer and a spreadsheet:
//
// WEEK.TXT  the public record on pages of at most 60 lines of at most 80
//           columns, separated by form feeds. Each page starts with the
//           heading (the moment the files were written, the page number) and
//           a blank line; then each day: its name and slots, the column
//           heading, its list as LEDGER shows it, and its day total, days
//           parted by a blank line. A day that fits on a page is never split
//           across two; a longer one starts on a page of its own and goes on
//           under its heading again.
// WEEK.CSV  one row per slot of each day's list (csv.h), under the header
//           DAY,DAY NAME,SLOT,JOB,DESCRIPTION,VALUE,PERSON,NAME,ONCE. Numbers
//           in the print form without blanks, texts as stored without their
//           trailing blanks; nobody is an empty person, a number that names no
//           job or member an empty description or name, ONCE is YES or NO.
//
// The data files are read as one moment (under shared locks on all of them at
// once), then both files are written atomically, so a printer or spreadsheet
// never reads half of one.

#include <string>
#include <vector>

#include "programs/ledger/public_record.h"

namespace ledger {

inline const std::string kWeekTextFile = "WEEK.TXT";
inline const std::string kWeekCsvFile = "WEEK.CSV";
inline constexpr int kPageLines = 60;

struct WeekFiles {
  std::string text;  // WEEK.TXT
  std::string csv;   // WEEK.CSV
};

// Both files from the public record as it stands (refreshed), stamped with
// `moment`.
WeekFiles composeWeek(PublicRecord& record, const std::string& moment);

// Reads the data set of the current folder as one moment and writes both
// files into `folder`; gives their paths. Error 72 naming DATA3 where it does
// not hold its 19 numbers.
std::vector<std::string> writeWeekFiles(const std::string& folder);

}  // namespace ledger
