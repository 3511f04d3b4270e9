#pragma once
// The week written to files, for a printer, a spreadsheet, the fridge and a
// phone:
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
// WEEK.HTML the week as a chart to pin up (week_page.h).
// WEEK.ICS  the week for a calendar (week_calendar.h).
// For one member's own jobs, each file holds that member's slots alone, and
// a day's total is the sum of their values; a day they are away (AWAY.DAT)
// holds none of them (WEEK.TXT says "AWAY ON THIS DAY."), nor do the all-week
// and any-day lists where they are away all week ("AWAY ALL WEEK.").
//
// All four come from one held week (week_snapshot.h), written as they are
// made, and are put in place together (runtime/changes/files_together.h): a
// printer, a spreadsheet or a phone finds the files of one export, all new or
// all as they were. They are written, never read back.

#include <string>
#include <vector>

#include "programs/ledger/week_calendar.h"
#include "programs/ledger/week_snapshot.h"

namespace ledger {

inline const std::string kWeekTextFile = "WEEK.TXT";
inline const std::string kWeekCsvFile = "WEEK.CSV";
inline const std::string kWeekPageFile = "WEEK.HTML";
inline const std::string kWeekCalendarFile = "WEEK.ICS";
// The record of an export under way, in the folder it writes to.
inline const std::string kExportRecordFile = ".WEEK.STEP";
inline constexpr int kPageLines = 60;

// Writes the four files of `week` into `folder` as one step, the calendar's
// reminders at `remind`; gives their paths: WEEK.TXT, WEEK.CSV, WEEK.HTML,
// WEEK.ICS. The week must know the data set's identity (setIdentity).
std::vector<std::string> writeWeekFiles(const std::string& folder, HeldWeek& week,
                                        const Reminder& remind = {});

}  // namespace ledger
