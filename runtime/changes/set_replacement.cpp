#include "runtime/changes/set_replacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "runtime/changes/step_record.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/name_lookup.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

const std::string kJournalHeading = "JOBSHARE PUT-BACK";
const std::string kJournalEnd = "END";
const std::string kNewJournal = "." + kReplacementJournal + ".NEW";

FileAccess accessFor(OsFile* replaced) {
  // A new file has the permissions new files get: 0666 less the umask.
  if (replaced) return accessOf(*replaced);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return {static_cast<mode_t>(0666 & ~mask), static_cast<gid_t>(-1)};
}

void renameOver(const std::string& from, const std::string& to) {
  if (retryingInterrupted([&] {
        return systemCalls().renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0);
      }) != 0)
    throwErrno(errno, to);
}

struct JournalLine {
  bool rename;
  std::string temp, name;
};

std::string stagedNameOf(const std::string& name) {
  return "." + name + ".PUTBACK";
}

// A journal is a few hundred bytes: one line for each file of the set.
constexpr size_t kLongestJournal = 4096;

// What a trusted journal lists, or nullopt (the journal refused and reported)
// where it is not what takeStep writes: its heading, a line for each file of
// the set at most once (renamed from its fixed staged name, or removed), END.
std::optional<std::vector<JournalLine>> stepsOf(StepRecord& journal) {
  const std::optional<std::string> text = journal.readAll(kLongestJournal);
  if (!text) return std::nullopt;
  std::vector<JournalLine> lines;
  std::vector<std::string> named;
  size_t at = 0;
  bool heading = true, ended = false;
  const auto unlisted = [&](const std::string& name) {
    if (!isOneOf(name, putBackFileNames()) || isOneOf(name, named)) return true;
    named.push_back(name);
    return false;
  };
  while (at < text->size() && !ended) {
    const size_t end = text->find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text->substr(at, end - at);
    at = end + 1;
    if (heading) {
      if (line != kJournalHeading) break;
      heading = false;
    } else if (line == kJournalEnd) {
      ended = true;
    } else if (line.starts_with("RENAME ")) {
      const size_t space = line.find(' ', 7);
      if (space == std::string::npos) break;
      JournalLine renamed{true, line.substr(7, space - 7), line.substr(space + 1)};
      if (unlisted(renamed.name) || renamed.temp != stagedNameOf(renamed.name)) break;
      lines.push_back(std::move(renamed));
    } else if (line.starts_with("REMOVE ") && !unlisted(line.substr(7))) {
      lines.push_back({false, {}, line.substr(7)});
    } else {
      break;
    }
  }
  if (!ended || at != text->size()) {
    journal.refuse(heading ? "NOT A JOURNAL OF A PUT-BACK" : "A LINE IT DOES NOT WRITE");
    return std::nullopt;
  }
  // The new files it puts in place must be the put-back's own as well.
  for (const JournalLine& line : lines) {
    if (!line.rename) continue;
    struct stat st;
    if (::lstat(line.temp.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;  // renamed already
      journal.refuse(line.temp + ": " + errorText(codeForErrno(errno)));
      return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || !isTrustedOwner(st.st_uid)) {
      journal.refuse(line.temp + " IS NOT ITS OWN");
      return std::nullopt;
    }
  }
  return lines;
}

// The journal in place, where it is one to act on.
std::optional<std::vector<JournalLine>> trustedJournal() {
  StepRecord journal = StepRecord::open(kReplacementJournal);
  if (!journal.trusted()) return std::nullopt;
  return stepsOf(journal);
}

// Every line again: a rename whose new file is gone was made already.
void finish(const std::vector<JournalLine>& lines) {
  for (const JournalLine& line : lines) {
    if (!line.rename) {
      removeFile(line.name);
      continue;
    }
    struct stat st;
    if (::lstat(line.temp.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      throwErrno(errno, line.temp);
    }
    renameOver(line.temp, line.name);
  }
  syncFolder(".");
  removeFile(kReplacementJournal);
  syncFolder(".");
}

}  // namespace

SetReplacement::~SetReplacement() {
  if (taken_) return;  // the journal names them: they are the next program's to put in place
  for (const Staged& file : staged_)
    retryingInterrupted([&] { return systemCalls().unlinkat(AT_FDCWD, file.temp.c_str(), 0); });
}

std::string SetReplacement::stage(const std::string& name) {
  if (!isOneOf(name, putBackFileNames())) throw RuntimeError(kBadFileName, name);
  const std::string temp = stagedNameOf(name);
  removeFile(temp);  // left by a put-back cut short before its journal
  return temp;
}

void SetReplacement::write(const std::string& name, const std::string& content, OsFile* replaced) {
  const std::string temp = stage(name);
  staged_.push_back({name, temp});
  writeFileWith(temp, content, accessFor(replaced));
}

void SetReplacement::writeCopy(const std::string& name, OsFile& source, size_t limit,
                               OsFile* replaced) {
  const std::string temp = stage(name);
  staged_.push_back({name, temp});
  writeCopyOfFile(temp, source, accessFor(replaced), limit);
}

void SetReplacement::remove(const std::string& name) {
  if (!isOneOf(name, putBackFileNames())) throw RuntimeError(kBadFileName, name);
  removed_.push_back(name);
}

void SetReplacement::takeStep() {
  // A journal that no program acted on as it started is one it must not
  // touch: not ours to replace, nor to finish.
  if (const StepRecord journal = StepRecord::open(kReplacementJournal); !journal.missing())
    throw RuntimeError(kFileAlreadyExists, kReplacementJournal, "NOT ONE A PUT-BACK WROTE");
  std::vector<JournalLine> lines;
  std::string journal = kJournalHeading + "\n";
  for (const Staged& file : staged_) {
    lines.push_back({true, file.temp, file.name});
    journal += "RENAME " + file.temp + " " + file.name + "\n";
  }
  for (const std::string& name : removed_) {
    lines.push_back({false, {}, name});
    journal += "REMOVE " + name + "\n";
  }
  journal += kJournalEnd + "\n";
  removeFile(kNewJournal);
  try {
    writeFileWith(kNewJournal, journal, accessFor(nullptr));
    syncFolder(".");  // the new files' names are on the disk before the journal names them
    renameOver(kNewJournal, kReplacementJournal);
    syncFolder(".");  // and the journal's name before the first rename it lists
  } catch (const RuntimeError&) {
    // A rename reported failed may have been made all the same (a network
    // file system's lost reply): then the step is taken.
    if (!replacementInterrupted()) {
      removeFile(kNewJournal);
      throw;
    }
  }
  taken_ = true;
  try {
    finish(lines);
  } catch (const RuntimeError&) {
    finish(lines);  // once more at once: a call that failed once may not again
  }
}

const std::vector<std::string>& putBackFileNames() {
  static const std::vector<std::string> kNames{
      "DATA4", "DATA3", "JOBS2", "COUNTER5", "RECORDS1", "PLANNER.CFG", "HISTORY.CSV", "AWAY.DAT"};
  return kNames;
}

bool replacementInterrupted() {
  return trustedJournal().has_value();
}

void finishInterruptedReplacement() {
  if (const std::optional<std::vector<JournalLine>> lines = trustedJournal()) finish(*lines);
}

}  // namespace rt
