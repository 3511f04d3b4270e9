#include "datafiles/job_history.h"

#include "datafiles/csv.h"
#include "runtime/errors/error_trap.h"
#include "runtime/files/append_file.h"
#include "runtime/files/os_file.h"
#include "runtime/files/rename_file.h"
#include "runtime/files/wall_clock.h"
#include "runtime/terminal/number_form.h"

namespace df {

namespace {

const std::vector<std::string> kHeaderFields{"DONE AT",     "MEMBER", "NAME", "JOB",
                                             "DESCRIPTION", "SLOT",   "VALUE"};

std::optional<JobDone> jobDoneOf(const std::vector<std::string>& fields) {
  if (fields.size() != kHeaderFields.size() || fields[0].empty()) return std::nullopt;
  std::optional<float> numbers[4];
  const size_t numberFields[4] = {1, 3, 5, 6};
  for (size_t i = 0; i < 4; ++i) {
    numbers[i] = rt::parseNumberText(fields[numberFields[i]]);
    if (!numbers[i]) return std::nullopt;
  }
  return JobDone{fields[0], *numbers[0], fields[2],  *numbers[1],
                 fields[4], *numbers[2], *numbers[3]};
}

// A stored text as the history writes it: trailing blanks removed. A line
// end in it (the name field is another program's, and may hold any byte)
// becomes a blank, so that every record stays one line.
std::string textField(std::string_view stored) {
  std::string text(stored);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return std::string(withoutTrailingBlanks(text));
}

}  // namespace

std::string historyHeader() {
  return csvRecord(kHeaderFields);
}

std::string historyLine(const JobDone& done) {
  return csvRecord({textField(done.doneAt), rt::canonicalNumberText(done.member),
                    textField(done.name), rt::canonicalNumberText(done.job),
                    textField(done.description), rt::canonicalNumberText(done.slot),
                    rt::canonicalNumberText(done.value)});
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

History parseHistory(std::string_view text) {
  History history;
  bool first = true;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    const bool isHeader = first && line == historyHeader();
    first = false;
    if (isHeader) continue;
    std::optional<JobDone> done;
    if (line.ends_with("\r\n")) {
      if (const auto fields = parseCsvRecord(line)) done = jobDoneOf(*fields);
    }
    if (done) {
      history.jobs.push_back(std::move(*done));
    } else {
      ++history.skippedLines;
    }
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
  if (!rt::fileExists(kHistoryFile)) return {};
  return parseHistory(rt::trapped([] { return rt::readWholeFile(kHistoryFile); }));
}

}  // namespace df
