#include "runtime/files/append_file.h"

#include "runtime/errors/error_trap.h"
#include "runtime/files/os_file.h"

namespace rt {

namespace {

void appendOnce(const std::string& path,
                const std::function<std::string(const AppendPoint&)>& textFor) {
  OsFile file = OsFile::openOrCreate(path);
  OperationLock hold(file, LockKind::Exclusive, 0, 0);
  AppendPoint end;
  end.length = file.size();
  if (end.length > 0) {
    char last = '\n';
    file.readAt(&last, 1, end.length - 1);
    end.endsWithLineFeed = last == '\n';
  }
  const std::string text = textFor(end);
  try {
    file.writeAt(text.data(), text.size(), end.length);
    file.syncToDisk();
  } catch (const RuntimeError& e) {
    // Whatever part of the text reached the file goes again, so that no later
    // line joins it; then the failure goes on to the caller.
    file.truncateTo(end.length);
    // An append has no record number: a file that may grow no further (EFBIG)
    // is as full as a full disk.
    if (e.code() == kBadRecordNumber) throw RuntimeError(kDiskFull, path);
    throw;
  }
}

}  // namespace

std::optional<RuntimeError> appendToFile(
    const std::string& path, const std::function<std::string(const AppendPoint&)>& textFor) {
  std::optional<RuntimeError> failure;
  trapped([&] {
    failure.reset();
    try {
      // A file renamed over since the open (ESTALE) is not the history any
      // more: the line goes to the one under the name, and none of it stays in
      // the old one, which nobody reads.
      retryingStaleName([&] { appendOnce(path, textFor); });
    } catch (const RuntimeError& e) {
      // Only a file held by another station goes to the trap, to be waited
      // out; the caller reports every other failure and the program goes on.
      if (e.code() == kFileInUse) throw;
      failure = e;
    }
  });
  return failure;
}

}  // namespace rt
