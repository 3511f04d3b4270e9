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
// is always one line; any other control character becomes "?", as on the
// screens); numbers in the number print form without blanks.
//
// A text that a spreadsheet would take for a formula is written with a
// leading ' (csv.h), and read back as it was stored.
//
// A line of another kind than a member's own report of an ordinary job has
// four fields more, past VALUE (the header stays as it is, so that a history
// begun before keeps one form; a spreadsheet shows them as unnamed columns):
//
//   ...,VALUE,KIND,FOR,FOR NAME,REPORT
//   2027-01-04T09:00:00,3,CHRIS,3,SWEEP THE KITCHEN,102,5,DONE ONCE,2,BEA,
//   2027-01-04T09:30:00,3,CHRIS,3,SWEEP THE KITCHEN,102,-5,TAKEN BACK,2,BEA,2027-01-04T09:00:00
//
// KIND is DONE (a job done), DONE ONCE (a once-only job done, so that taking
// it back knows to put it back on its slot), TAKEN BACK (the report made at
// REPORT by MEMBER, taken back: VALUE is its value negated, so that a sum of
// the column counts it nowhere) or SKIPPED (dropped for the week, VALUE 0);
// FOR and FOR NAME are the member whose job it was, MEMBER the one it counts
// for (who did it). A seven-field line is a DONE of MEMBER's own job.
//
// Each line is appended whole under an exclusive lock and flushed to disk
// (rt::appendToFile). A line that does not end with CR LF was cut short by a
// crash: reading leaves it out, and an append starts a new line after it.
//
// The history grows for as long as the group keeps it (some 55,000 lines a
// year for 30 members), so it is read as a stream of lines, never whole: from
// its start, or from its end for the newest jobs first.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/clock/wall_clock.h"
#include "runtime/errors/runtime_error.h"

namespace df {

inline const std::string kHistoryFile = "HISTORY.CSV";

// Well above the longest line a report can write (some 450 bytes, with every
// byte of the name and the description a doubled quote): a longer line is
// damaged, and is skipped without being read into memory.
inline constexpr size_t kLongestHistoryLine = 1024;

enum class LineKind { Done, DoneOnce, TakenBack, Skipped };

struct JobDone {
  std::string doneAt;
  float member = 0;
  std::string name;
  float job = 0;
  std::string description;
  float slot = 0;
  float value = 0;
  LineKind kind = LineKind::Done;
  float forMember = 0;  // whose job it was; 0 for the member's own
  std::string forName{};
  std::string report{};  // of a line TAKEN BACK, the DONE AT of the report
};

// The member whose schedule the line concerns.
inline float ownerOf(const JobDone& line) {
  return line.forMember != 0 ? line.forMember : line.member;
}
// True for a report of a job done (DONE or DONE ONCE).
inline bool isReport(const JobDone& line) {
  return line.kind == LineKind::Done || line.kind == LineKind::DoneOnce;
}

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

// The moment of a job done, exactly as the history writes it
// ("2026-12-23T20:16:39", a real date and time of day); nothing for any other
// text ("2026-02-30T25:61:00", "yesterday", blanks around it).
std::optional<rt::LocalMoment> parseDoneAt(std::string_view text);
// The moment as a count of seconds on the calendar (no time zone: local
// moments are compared with local moments), so that periods such as "the
// last 7 days" are computed on dates, not on their text.
std::int64_t calendarSeconds(const rt::LocalMoment& moment);

// Lines that are no job's line as written here: not CSV, the wrong number
// of fields, a field that is not what it must be (a number, a valid moment),
// longer than any valid line, or cut short.
struct HistoryScan {
  int skippedLines = 0;
};

// Each job of the history in the data folder, oldest first; no file yet is
// an empty history. A file held by another station is waited out under the
// error trap before the first job; the jobs are those appended by then.
HistoryScan scanHistory(const std::function<void(const JobDone&)>& onJob);

// The same jobs newest first, read from the file's end, until `onJob` gives
// false: the newest jobs cost the same however long the history is. The
// lines skipped are those met before it stopped.
HistoryScan scanHistoryNewestFirst(const std::function<bool(const JobDone&)>& onJob);

struct History {
  std::vector<JobDone> jobs;  // oldest first
  int skippedLines = 0;       // lines that are no job's line as written here
};

// Reads the history's text as far as it can: every damaged line is skipped
// and counted.
History parseHistory(std::string_view text);

// Renames the history to HISTORY-YYYY-MM-DD-HHMMSS.CSV (with -2, -3, ...
// after it should that name be taken), never replacing a file: a new data set
// starts without a history, and the old one is never lost. Gives the new
// name; nothing when there was no history.
std::optional<std::string> keepHistoryAside();

// The whole history in the data folder in memory (scanHistory, for a history
// known to be small); empty where there is none yet.
History readHistory();

}  // namespace df
