#pragma once
// The history of jobs done, HISTORY.CSV in the data folder: CSV as RFC 4180
// writes it (csv.h), a header line, then one line for each job a member
// reported done, oldest first:
//
//   DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE
//   2026-12-23T20:16:39,2,BEA,3,SWEEP THE KITCHEN,102,5
//
// local date and time (ISO 8601, to the second), member number and name, job
// number and description, the calendar slot, the job's value. Texts as stored,
// trailing blanks removed (a line end in one becomes a blank, so that a record
// is always one line); numbers in the number print form without blanks.
//
// Each line is appended whole under an exclusive lock and flushed to disk
// (rt::appendToFile). A line that does not end with CR LF was cut short by a
// crash: reading leaves it out, and an append starts a new line after it.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/errors/runtime_error.h"

namespace df {

inline const std::string kHistoryFile = "HISTORY.CSV";

struct JobDone {
  std::string doneAt;
  float member = 0;
  std::string name;
  float job = 0;
  std::string description;
  float slot = 0;
  float value = 0;
};

// The header line and a job's line, each with its CR LF.
std::string historyHeader();
std::string historyLine(const JobDone& done);

// Where the job's line will start in the history, and the line with its CR
// LF, told under the history's lock before the line is written.
using BeforeLine = std::function<void(off_t lineAt, std::string_view line)>;

// Adds the job's line to the history, making the file with its header where
// it is missing. Nothing: the line is on disk. Otherwise the failure, with
// the file as it was (`beforeLine` throwing included).
std::optional<rt::RuntimeError> appendJobDone(const JobDone& done,
                                              const BeforeLine& beforeLine = {});

struct History {
  std::vector<JobDone> jobs;  // oldest first
  int skippedLines = 0;       // lines that are no job's line as written here
};

// Reads the history's text as far as it can: a line that is not CSV, has the
// wrong number of fields or a field that is not what it must be is skipped.
History parseHistory(std::string_view text);

// Renames the history to HISTORY-YYYY-MM-DD-HHMMSS.CSV (with -2, -3, ...
// after it should that name be taken), never replacing a file: a new data set
// starts without a history, and the old one is never lost. Gives the new
// name; nothing when there was no history.
std::optional<std::string> keepHistoryAside();

// The history in the data folder; empty where there is none yet. A file held
// by another station is waited out under the error trap.
History readHistory();

}  // namespace df
