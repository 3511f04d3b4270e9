#include "runtime/changes/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <random>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

}  // namespace

std::string replacedFileOf(const std::string& path) {
  return lookUpName(path, path).text;
}

void checkReplaceable(const std::string& path) {
  const PlacedName target = lookUpName(path, path);
  const int folder = target.folder->fd();
  const char* name = target.name.c_str();
  struct stat file {
  }, dir{};
  const bool exists = retryingInterrupted([&] {
                        return sys().fstatat(folder, name, &file, AT_SYMLINK_NOFOLLOW);
                      }) == 0;
  if (exists &&
      retryingInterrupted([&] { return sys().faccessat(folder, name, W_OK, AT_EACCESS); }) != 0)
    throw RuntimeError(kPathFileAccessError, path);
  if (retryingInterrupted([&] { return sys().faccessat(folder, ".", W_OK | X_OK, AT_EACCESS); }) !=
          0 ||
      retryingInterrupted([&] { return sys().fstatat(folder, "", &dir, AT_EMPTY_PATH); }) != 0)
    throw RuntimeError(kPathFileAccessError, path);
  // In a sticky folder only the file's owner, the folder's and root rename over it.
  const uid_t me = ::geteuid();
  if (exists && (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me)
    throw RuntimeError(kPathFileAccessError, path);
}

namespace {

// ".NAME." and six random letters.
std::string temporaryNameFor(const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string temp = "." + name + ".";
  for (int i = 0; i < 6; ++i) temp += kLetters[letter(random)];
  return temp;
}

}  // namespace

bool isNewFileNameOf(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

namespace {

void removeQuietly(const PlacedName& file) {
  retryingInterrupted([&] { return sys().unlinkat(file.folder->fd(), file.name.c_str(), 0); });
}

// Removes the new files that saves of `target` which crashed left behind. Only
// regular files go: anything else is not ours. One we may not remove (another
// user's in a sticky folder) stays, and blocks nothing.
void removeLeftoversOf(const PlacedName& target, const std::string& reportedName) {
  for (const FolderEntry& entry : entriesOf(target.folder, reportedName)) {
    if (!isNewFileNameOf(entry.name, target.name)) continue;
    struct stat st;
    if (retryingInterrupted([&] {
          return sys().fstatat(target.folder->fd(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
        }) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    removeQuietly(PlacedName{target.folder, entry.name, entry.name});
  }
}

// Writes what `content` makes to a new file beside `target`, flushed to
// disk, and gives its name. A failure names `reportedName`, the file the user
// knows. `old` is the file it will replace, or nullptr for a new one, which
// keeps the permission bits that creation gave (0666 less the umask).
std::string writeTemporary(const PlacedName& target, const ContentMaker& content,
                           const struct stat* old, const std::string& reportedName) {
  std::optional<OsFile> file;
  std::string temp;
  // A failure of the new file is reported under the name the user knows; one
  // of what makes the content (a data file it reads) under its own.
  auto asReported = [&](const RuntimeError& e) {
    if (!temp.empty()) removeQuietly(PlacedName{target.folder, temp, temp});
    return RuntimeError(e.code(), reportedName);
  };
  // Parts go to the file in writes of about this size: few calls, and a buffer
  // that does not grow with the content.
  constexpr size_t kWriteSize = 64 * 1024;
  std::string buffer;
  off_t written = 0;
  auto write = [&](std::string_view part) {
    try {
      file->writeAt(part.data(), part.size(), written);
    } catch (const RuntimeError& e) {
      throw asReported(e);
    }
    written += static_cast<off_t>(part.size());
  };
  try {
    for (int tries = 1; !file; ++tries) {
      file = OsFile::createNewIn(target.folder, temporaryNameFor(target.name), old ? 0600 : 0666,
                                 reportedName);
      if (!file && tries == 100) throwErrno(EEXIST, reportedName);
    }
    temp = file->place().name;
  } catch (const RuntimeError& e) {
    throw asReported(e);
  }
  try {
    content([&](std::string_view part) {
      if (buffer.size() + part.size() > kWriteSize && !buffer.empty()) {
        write(buffer);
        buffer.clear();
      }
      if (part.size() >= kWriteSize)
        write(part);
      else
        buffer += part;
    });
    if (!buffer.empty()) write(buffer);
  } catch (...) {
    // Whatever stopped the content, the new file goes; the failure goes on.
    removeQuietly(PlacedName{target.folder, temp, temp});
    throw;
  }
  try {
    if (old) {
      // Stations of several users share the folder: the file keeps its group
      // where this user may give it that group, so the others can still write
      // it. Where the user may not, the file is as good with the user's group.
      file->tryToGiveGroup(old->st_gid);
      file->setMode(old->st_mode & 07777);
    }
    file->syncToDisk();
    file->close();
  } catch (const RuntimeError& e) {
    throw asReported(e);
  }
  return temp;
}

ContentMaker wholeContent(const std::string& content) {
  return [&content](const ContentSink& sink) { sink(content); };
}

}  // namespace

void removeLeftoversOf(const std::string& target) {
  removeLeftoversOf(lookUpName(target, target), target);
}

NewFileBeside::NewFileBeside(const std::string& path, const std::string& content, OsFile* locked)
    : NewFileBeside(path, wholeContent(content), locked) {}

NewFileBeside::NewFileBeside(const std::string& path, const ContentMaker& content, OsFile* locked)
    : path_(path), target_(locked ? locked->place() : lookUpName(path, path)) {
  requireTrustedFolder(*target_.folder, path_);
  std::optional<struct stat> old;
  if (locked) {
    old = locked->status();
    removeLeftoversOf(target_, path_);
  }
  temp_ = writeTemporary(target_, content, old ? &*old : nullptr, path_);
}

NewFileBeside::~NewFileBeside() {
  if (!placed_) removeQuietly(PlacedName{target_.folder, temp_, temp_});
}

void NewFileBeside::putInPlace() {
  const int folder = target_.folder->fd();
  if (retryingInterrupted([&] {
        return sys().renameat2(folder, temp_.c_str(), folder, target_.name.c_str(), 0);
      }) != 0)
    throwErrno(errno, path_);
  placed_ = true;
  syncFolderOf(target_, path_);
}

bool NewFileBeside::putInPlaceIfNameFree() {
  // link() fails where another station made the file meanwhile, so the name
  // never stands for an empty or partial file, nor loses one just made.
  const int folder = target_.folder->fd();
  if (retryingInterrupted([&] {
        return sys().linkat(folder, temp_.c_str(), folder, target_.name.c_str(), 0);
      }) != 0) {
    // EEXIST: another station made it first. ENOENT: a save under the lock
    // took ours for a leftover of a crash.
    if (errno == EEXIST || errno == ENOENT) return false;
    throwErrno(errno, path_);
  }
  syncFolderOf(target_, path_);
  return true;  // the new file's own name goes with the destructor
}

namespace {

// The replacement of `path`; the old content is read (within the small
// files' bound) only where the new one is made from it.
void replaceUnderLock(
    const std::string& path,
    const std::function<std::string(const std::optional<std::string>&)>& makeContent,
    bool readsOld) {
  for (int stale = 0;;) {
    std::optional<OsFile> file = OsFile::openToReplace(path, path);
    if (!file) {
      NewFileBeside made(path, makeContent(std::nullopt), nullptr);
      if (made.putInPlaceIfNameFree()) return;
      continue;
    }
    std::optional<OperationLock> hold;
    std::string content;
    try {
      hold.emplace(*file, LockKind::Exclusive, 0, 0);
      if (!S_ISREG(file->status().st_mode)) throw RuntimeError(kPathFileAccessError, path);
      // The file we locked must still be the one under the name: a save that
      // finished meanwhile renamed a new file over it, and we lock that one.
      if (!file->isUnderItsName()) continue;
      if (readsOld) content = file->readAll(kSmallFileLimit);
    } catch (const StaleFileError&) {
      // Renamed over through another client before we had it locked: the
      // same case as a name that no longer holds the file we opened.
      if (++stale > kStaleNameRetries) throw;
      pauseBeforeStaleRetry();
      continue;
    }
    NewFileBeside made(path, makeContent(content), &*file);
    made.putInPlace();
    return;
  }
}

}  // namespace

void replaceFile(const std::string& path,
                 const std::function<std::string(const std::optional<std::string>&)>& makeContent) {
  replaceUnderLock(path, makeContent, true);
}

void replaceFileWith(const std::string& path, const std::string& content) {
  replaceUnderLock(
      path, [&](const auto&) { return content; }, false);
}

}  // namespace rt
