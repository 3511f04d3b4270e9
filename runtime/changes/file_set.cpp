#include "runtime/changes/file_set.h"

#include <cerrno>
#include <memory>

#include "runtime/changes/file_replacement.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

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
    : paths_(std::move(paths)), kind_(kind) {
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

void LockedFileSet::replaceAll(const std::vector<std::optional<std::string>>& contents) {
  if (kind_ != LockKind::Exclusive || contents.size() != paths_.size())
    throw RuntimeError(kIllegalFunctionCall, paths_.empty() ? std::string() : paths_.front());
  std::vector<std::unique_ptr<NewFileBeside>> written;
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (!contents[i]) continue;
    OsFile* old = files_[i].isOpen() ? &files_[i] : nullptr;
    written.push_back(std::make_unique<NewFileBeside>(paths_[i], *contents[i], old));
  }
  for (std::unique_ptr<NewFileBeside>& file : written) file->putInPlace();
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (contents[i] || !files_[i].isOpen()) continue;
    // The file where the lookup found it: through a link, what it leads to.
    const PlacedName& place = files_[i].place();
    if (retryingInterrupted([&] {
          return systemCalls().unlinkat(place.folder->fd(), place.name.c_str(), 0);
        }) != 0 &&
        errno != ENOENT)
      throwErrno(errno, paths_[i]);
  }
}

void LockedFileSet::release() {
  for (OsFile& file : files_) file.close();
}

void writeNewFile(const std::string& path, const std::string& content) {
  NewFileBeside made(path, content, nullptr);
  if (!made.putInPlaceIfNameFree()) throw RuntimeError(kFileAlreadyExists, path);
}

}  // namespace rt
