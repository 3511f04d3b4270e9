#include "runtime/changes/step_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/name_lookup.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

void toStandardError(const std::string& lines) {
  retryingInterrupted([&] { return ::write(STDERR_FILENO, lines.data(), lines.size()); });
}

StepRecordReporter& reporter() {
  static StepRecordReporter chosen = toStandardError;
  return chosen;
}

// Words on lines of at most 80 columns; a word longer than a line (a long
// path) is cut where it must be.
std::string wrapped(const std::string& text) {
  constexpr size_t kWidth = 80;
  std::string lines, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > kWidth) {
      if (!line.empty()) lines += line + "\n";
      line.clear();
      lines += word.substr(0, kWidth) + "\n";
      word.erase(0, kWidth);
    }
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      lines += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines += line + "\n";
  return lines;
}

std::set<std::string>& reported() {
  static std::set<std::string> paths;
  return paths;
}

void report(const std::string& path, const std::string& why) {
  if (!reported().insert(path).second) return;
  reporter()(wrapped("NOTE - " + path + " IS LEFT AS IT IS AND NOT CARRIED OUT (" + why +
                     "): IT IS NOT WHAT THIS SYSTEM WRITES THERE. ITS OWNER OR THE OWNER OF ITS"
                     " FOLDER SHOULD LOOK AT IT AND REMOVE IT."));
}

// A failure of the disk or of the system (an I/O error, a name a cluster
// client just replaced, no memory or descriptors left) says nothing of what
// the record is: it goes on as the error it is, so that a step cut short is
// never passed over for want of a read. Anything else (no access, a link the
// rule refuses, a name that is no folder) is the record's own doing.
bool isFailureOfTheSystem(int code) {
  return code == kDeviceIoError || code == kTooManyFiles || code == kOutOfMemory;
}

std::string whyNotTrusted(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return "A LINK";
  if (!S_ISREG(st.st_mode)) return "NOT A FILE";
  if (!isTrustedOwner(st.st_uid)) return "ANOTHER USER'S FILE";
  return {};
}

}  // namespace

StepRecord StepRecord::open(const std::string& path) {
  const auto refused = [&](const std::string& why) {
    report(path, why);
    return StepRecord(path, State::Refused, why);
  };
  // A record that its own step puts in place anew between the look and the
  // open is looked at again.
  constexpr int kLooks = 5;
  for (int look = 1;; ++look) {
    PlacedName place;
    try {
      place = lookUpName(path, path, false);
    } catch (const RuntimeError& e) {
      if (e.code() == kFileNotFound) return StepRecord(path, State::Missing);
      if (isFailureOfTheSystem(e.code())) throw;
      return refused(errorText(e.code()));
    }
    struct stat named;
    if (retryingInterrupted([&] {
          return systemCalls().fstatat(place.folder->fd(), place.name.c_str(), &named,
                                       AT_SYMLINK_NOFOLLOW);
        }) != 0) {
      if (errno == ENOENT) return StepRecord(path, State::Missing);
      if (isFailureOfTheSystem(codeForErrno(errno))) throwErrno(errno, path);
      return refused(errorText(codeForErrno(errno)));
    }
    if (const std::string why = whyNotTrusted(named); !why.empty()) return refused(why);
    StepRecord record(path, State::Trusted);
    try {
      record.file_ = OsFile::openRegular(path);
    } catch (const RuntimeError& e) {
      if (e.code() == kFileNotFound) return StepRecord(path, State::Missing);  // gone meanwhile
      if (isFailureOfTheSystem(e.code())) throw;
      return refused(errorText(e.code()));
    }
    // What was opened must be what was judged: no other file put in its place.
    const struct stat opened = record.file_->status();
    if (opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
      if (look < kLooks) continue;
      return refused("REPLACED");
    }
    if (const std::string why = whyNotTrusted(opened); !why.empty()) return refused(why);
    return record;
  }
}

std::optional<std::string> StepRecord::readAll(size_t bound) {
  try {
    return file_->readAll(bound);
  } catch (const RuntimeError& e) {
    if (e.code() != kDamagedFile) throw;
    refuse("TOO LONG");
    return std::nullopt;
  }
}

void StepRecord::refuse(const std::string& why) {
  state_ = State::Refused;
  why_ = why;
  file_.reset();
  report(path_, why);
}

bool isOneOf(const std::string& name, const std::vector<std::string>& names) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return false;
  return std::find(names.begin(), names.end(), name) != names.end();
}

void setStepRecordReporter(StepRecordReporter chosen) {
  reporter() = chosen ? chosen : toStandardError;
  reported().clear();
}

}  // namespace rt
