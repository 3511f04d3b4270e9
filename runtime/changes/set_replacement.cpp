#include "runtime/changes/set_replacement.h"

#include <sys/stat.h>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

const std::string kJournalHeading = "JOBSHARE PUT-BACK";
const std::string kJournalEnd = "END";
const std::string kNewJournal = "." + kReplacementJournal + ".NEW";

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/ \t\r\n") == std::string::npos;
}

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

std::vector<JournalLine> readJournal() {
  const std::string text = readWholeFile(kReplacementJournal);
  std::vector<JournalLine> lines;
  size_t at = 0;
  bool heading = true, ended = false;
  while (at < text.size() && !ended) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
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
      if (!isPlainName(renamed.temp) || !isPlainName(renamed.name)) break;
      lines.push_back(std::move(renamed));
    } else if (line.starts_with("REMOVE ") && isPlainName(line.substr(7))) {
      lines.push_back({false, {}, line.substr(7)});
    } else {
      break;
    }
  }
  if (!ended) throw RuntimeError(kDamagedFile, kReplacementJournal);
  return lines;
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
  if (!isPlainName(name)) throw RuntimeError(kBadFileName, name);
  const std::string temp = "." + name + ".PUTBACK";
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
  if (!isPlainName(name)) throw RuntimeError(kBadFileName, name);
  removed_.push_back(name);
}

void SetReplacement::takeStep() {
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

bool replacementInterrupted() {
  struct stat st;
  return ::lstat(kReplacementJournal.c_str(), &st) == 0;
}

void finishInterruptedReplacement() {
  if (!replacementInterrupted()) return;
  finish(readJournal());
}

}  // namespace rt
