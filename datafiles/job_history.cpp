#include "datafiles/job_history.h"

#include "datafiles/csv.h"
#include "datafiles/line_stream.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/error_trap.h"
#include "runtime/files/append_file.h"
#include "runtime/files/os_file.h"
#include "runtime/files/rename_file.h"
#include "runtime/terminal/number_form.h"

namespace df {

namespace {

const std::vector<std::string> kHeaderFields{"DONE AT",     "MEMBER", "NAME", "JOB",
                                             "DESCRIPTION", "SLOT",   "VALUE"};
constexpr size_t kExtendedFields = 11;  // KIND, FOR, FOR NAME, REPORT past VALUE

struct KindName {
  LineKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {{LineKind::Done, "DONE"},
                                   {LineKind::DoneOnce, "DONE ONCE"},
                                   {LineKind::TakenBack, "TAKEN BACK"},
                                   {LineKind::Skipped, "SKIPPED"}};

const char* nameOfKind(LineKind kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "DONE";
}

// The four fields past VALUE; false when they are not what they must be.
bool readExtension(const std::vector<std::string>& fields, JobDone& done) {
  const KindName* kind = nullptr;
  for (const KindName& k : kKindNames)
    if (fields[7] == k.name) kind = &k;
  const std::optional<float> forMember = rt::parseNumberText(fields[8]);
  if (!kind || !forMember || *forMember == 0) return false;
  const bool takenBack = kind->kind == LineKind::TakenBack;
  if (takenBack ? !parseDoneAt(fields[10]) : !fields[10].empty()) return false;
  done.kind = kind->kind;
  done.forMember = *forMember;
  done.forName.assign(storedTextOf(fields[9]));
  done.report.assign(fields[10]);
  return true;
}

// True when the line needs the fields past VALUE.
bool isExtended(const JobDone& done) {
  return done.kind != LineKind::Done || (done.forMember != 0 && done.forMember != done.member);
}

// Fills `done` from a line's fields; false when they are no job's.
bool readJobDone(const std::vector<std::string>& fields, JobDone& done) {
  if ((fields.size() != kHeaderFields.size() && fields.size() != kExtendedFields) ||
      !parseDoneAt(fields[0]))
    return false;
  float* const numbers[4] = {&done.member, &done.job, &done.slot, &done.value};
  const size_t numberFields[4] = {1, 3, 5, 6};
  for (size_t i = 0; i < 4; ++i) {
    const std::optional<float> number = rt::parseNumberText(fields[numberFields[i]]);
    if (!number) return false;
    *numbers[i] = *number;
  }
  done.kind = LineKind::Done;
  done.forMember = 0;
  done.forName.clear();
  done.report.clear();
  if (fields.size() == kExtendedFields && !readExtension(fields, done)) return false;
  done.doneAt.assign(fields[0]);
  done.name.assign(storedTextOf(fields[2]));
  done.description.assign(storedTextOf(fields[4]));
  return true;
}

// A stored text as the history writes it: trailing blanks removed. A line
// end in it (the name field is another program's, and may hold any byte)
// becomes a blank, so that every record stays one line; any other control
// character (C0, DEL, C1 as UTF-8) becomes "?", as on the screens, so that
// showing the file never drives a terminal; a text a spreadsheet would take
// for a formula is marked as text.
std::string textField(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const auto c = static_cast<unsigned char>(stored[i]);
    if (c == '\r' || c == '\n') {
      text += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      text += '?';
    } else if (c == 0xC2 && i + 1 < stored.size() &&
               static_cast<unsigned char>(stored[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(stored[i + 1]) <= 0x9F) {
      text += '?';
      ++i;
    } else {
      text += stored[i];
    }
  }
  return spreadsheetText(withoutTrailingBlanks(text));
}

// Reads the history's lines one after the other into one job, whose strings
// are used again: a history of a million lines allocates almost nothing.
class JobLineReader {
 public:
  // The job the line holds; nothing for the header (the file's first line)
  // and for a damaged line, which `skipped` counts.
  const JobDone* read(const StreamLine& line, int& skipped) {
    if (line.start == 0 && line.text == header_) return nullptr;
    if (!line.tooLong && line.text.ends_with("\r\n") && parseCsvRecordInto(line.text, fields_) &&
        readJobDone(fields_, done_))
      return &done_;
    ++skipped;
    return nullptr;
  }

 private:
  const std::string header_ = historyHeader();
  std::vector<std::string> fields_;
  JobDone done_;
};

struct OpenHistory {
  rt::OsFile file;
  off_t length = 0;
};

// The history opened for reading (never blocking, a regular file only), with
// its length under a shared lock: appends are whole lines under an exclusive
// one, so the bytes up to that length are whole lines that never change.
std::optional<OpenHistory> openHistory() {
  if (!rt::fileExists(kHistoryFile)) return std::nullopt;
  return rt::trapped([] {
    for (int stale = 0;; ++stale) {
      try {
        OpenHistory history{rt::OsFile::openRegular(kHistoryFile)};
        rt::OperationLock hold(history.file, rt::LockKind::Shared, 0, 0);
        history.length = history.file.size();
        return history;
      } catch (const rt::StaleFileError&) {
        if (stale >= rt::kStaleNameRetries) throw;
        rt::pauseBeforeStaleRetry();
      }
    }
  });
}

}  // namespace

std::string historyHeader() {
  return csvRecord(kHeaderFields);
}

std::string historyLine(const JobDone& done) {
  std::vector<std::string> fields{std::string(withoutTrailingBlanks(done.doneAt)),
                                  rt::canonicalNumberText(done.member),
                                  textField(done.name),
                                  rt::canonicalNumberText(done.job),
                                  textField(done.description),
                                  rt::canonicalNumberText(done.slot),
                                  rt::canonicalNumberText(done.value)};
  if (isExtended(done)) {
    fields.emplace_back(nameOfKind(done.kind));
    fields.push_back(rt::canonicalNumberText(ownerOf(done)));
    fields.push_back(textField(done.forName));
    fields.push_back(done.kind == LineKind::TakenBack ? done.report : std::string());
  }
  return csvRecord(fields);
}

std::optional<rt::RuntimeError> appendJobDone(const JobDone& done, const BeforeLine& beforeLine) {
  const std::string line = historyLine(done);
  return rt::appendToFile(kHistoryFile, [&](const rt::AppendPoint& end) {
    std::string before;
    if (end.length == 0) {
      before = historyHeader();
    } else if (!end.endsWithLineFeed) {
      // After a line cut short a bare line feed ends it, so that it stays a
      // line of its own that reading leaves out.
      before = "\n";
    }
    if (beforeLine) beforeLine(end.length + static_cast<off_t>(before.size()), line);
    return before + line;
  });
}

HistoryScan scanHistory(const std::function<void(const JobDone&)>& onJob) {
  HistoryScan scan;
  std::optional<OpenHistory> history = openHistory();
  if (!history) return scan;
  JobLineReader reader;
  forEachLine(history->file, history->length, kLongestHistoryLine, [&](const StreamLine& line) {
    if (const JobDone* done = reader.read(line, scan.skippedLines)) onJob(*done);
  });
  history->file.close();
  return scan;
}

HistoryScan scanHistoryNewestFirst(const std::function<bool(const JobDone&)>& onJob) {
  HistoryScan scan;
  std::optional<OpenHistory> history = openHistory();
  if (!history) return scan;
  JobLineReader reader;
  forEachLineFromEnd(history->file, history->length, kLongestHistoryLine,
                     [&](const StreamLine& line) {
                       const JobDone* done = reader.read(line, scan.skippedLines);
                       return !done || onJob(*done);
                     });
  history->file.close();
  return scan;
}

History parseHistory(std::string_view text) {
  History history;
  JobLineReader reader;
  off_t start = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    const StreamLine streamed{start, line, line.size() > kLongestHistoryLine};
    if (const JobDone* done = reader.read(streamed, history.skippedLines))
      history.jobs.push_back(*done);
    start += static_cast<off_t>(line.size());
  }
  return history;
}

std::optional<std::string> keepHistoryAside() {
  if (!rt::fileExists(kHistoryFile)) return std::nullopt;
  const std::string stem = "HISTORY-" + rt::momentForName(rt::localMomentNow());
  for (int copy = 1;; ++copy) {
    std::string name = stem;
    if (copy > 1) name.append("-").append(std::to_string(copy));
    name.append(".CSV");
    if (rt::renameWithoutReplacing(kHistoryFile, name)) return name;
  }
}

History readHistory() {
  History history;
  history.skippedLines =
      scanHistory([&](const JobDone& done) { history.jobs.push_back(done); }).skippedLines;
  return history;
}

}  // namespace df
