#include "runtime/changes/file_set.h"

#include "runtime/changes/file_replacement.h"
#include "runtime/errors/runtime_error.h"

namespace rt {

namespace {

// Opens and locks each file that is in place; empty where one is held.
std::optional<std::vector<OsFile>> tryLockAll(const std::vector<std::string>& paths, LockKind kind,
                                              std::string& held) {
  std::vector<OsFile> files;
  for (const std::string& path : paths) {
    OsFile file;
    try {
      file = OsFile::openRegular(path, kind == LockKind::Exclusive);
    } catch (const RuntimeError& e) {
      if (e.code() != kFileNotFound) throw;
      files.emplace_back();  // not in the folder (or just removed): no part of the set
      continue;
    }
    if (!file.tryLock(kind, 0, 0)) {
      held = path;
      return std::nullopt;  // closing the files releases the locks taken
    }
    // A file renamed over the one we opened (a DATA3 save) is the one to lock.
    if (!file.isUnderItsName()) return std::vector<OsFile>{};
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

LockedFileSet::LockedFileSet(std::vector<std::string> paths, LockKind kind)
    : paths_(std::move(paths)) {
  for (;;) {
    std::string held;
    std::optional<std::vector<OsFile>> files = tryLockAll(paths_, kind, held);
    if (!files) throw RuntimeError(kFileInUse, held);
    if (files->size() == paths_.size()) {
      files_ = std::move(*files);
      return;
    }
  }
}

std::optional<std::string> LockedFileSet::read(size_t i, size_t limit) {
  if (!files_.at(i).isOpen()) return std::nullopt;
  return files_[i].readAll(limit);
}

void LockedFileSet::release() {
  for (OsFile& file : files_) file.close();
}

void writeNewFile(const std::string& path, const std::string& content) {
  NewFileBeside made(path, content, nullptr);
  if (!made.putInPlaceIfNameFree()) throw RuntimeError(kFileAlreadyExists, path);
}

}  // namespace rt
