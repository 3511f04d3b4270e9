#include "runtime/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <random>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/paths.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

}  // namespace

std::string replacedFileOf(const std::string& path) {
  std::string name = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(name.c_str(), target, sizeof target);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return name;  // no link (or nothing) there
      throwErrno(errno, path);
    }
    if (static_cast<size_t>(n) == sizeof target) throwErrno(ENAMETOOLONG, path);
    std::string link(target, static_cast<size_t>(n));
    name = link.front() == '/' ? link : folderPartOf(name) + link;
  }
  throwErrno(ELOOP, path);
}

void checkReplaceable(const std::string& path) {
  const std::string target = replacedFileOf(path);
  const std::string folder = folderOf(target);
  struct stat file {
  }, dir{};
  const bool exists = ::stat(target.c_str(), &file) == 0;
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    throw RuntimeError(kPathFileAccessError, path);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0 ||
      ::stat(folder.c_str(), &dir) != 0)
    throw RuntimeError(kPathFileAccessError, path);
  // In a sticky folder only the file's owner, the folder's and root rename over it.
  const uid_t me = ::geteuid();
  if (exists && (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me)
    throw RuntimeError(kPathFileAccessError, path);
}

namespace {

// ".NAME." and six random letters, beside `target`.
std::string temporaryNameFor(const std::string& target) {
  static std::mt19937 random{std::random_device{}()};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = folderPartOf(target) + "." + baseNameOf(target) + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[letter(random)];
  return name;
}

bool isTemporaryNameOf(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalpha(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

void removeQuietly(const std::string& path) {
  retryingInterrupted([&] { return sys().unlink(path.c_str()); });
}

// Writes `content` to a new file beside `target`, flushed to disk, and gives
// its name. A failure names `reportedName`, the file the user knows. `old` is the file it will
// replace, or nullptr for a new one, which keeps the permission bits that creation gave (0666 less
// the umask).
std::string writeTemporary(const std::string& target, const std::string& content,
                           const struct stat* old, const std::string& reportedName) {
  std::optional<OsFile> file;
  std::string temp;
  try {
    for (int tries = 1; !file; ++tries) {
      file = OsFile::createNew(temporaryNameFor(target), old ? 0600 : 0666);
      if (!file && tries == 100) throwErrno(EEXIST, reportedName);
    }
    temp = file->path();
    file->writeAt(content.data(), content.size(), 0);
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
    if (!temp.empty()) removeQuietly(temp);
    throw RuntimeError(e.code(), reportedName);  // the name the user knows
  }
  return temp;
}

void syncFolderOf(const std::string& target, const std::string& reportedName) {
  OsFile folder = OsFile::openFolder(folderOf(target));
  try {
    folder.syncToDisk();
    folder.close();
  } catch (const RuntimeError& e) {
    throw RuntimeError(e.code(), reportedName);
  }
}

}  // namespace

void removeLeftoversOf(const std::string& target) {
  std::error_code ec;
  const std::string base = baseNameOf(target);
  for (const auto& entry : std::filesystem::directory_iterator(folderOf(target), ec)) {
    const std::string name = entry.path().filename().string();
    if (!isTemporaryNameOf(name, base) || !entry.is_regular_file(ec) || entry.is_symlink(ec))
      continue;
    retryingInterrupted([&] { return sys().unlink(entry.path().c_str()); });
  }
}

NewFileBeside::NewFileBeside(const std::string& path, const std::string& content, OsFile* locked)
    : path_(path), target_(replacedFileOf(path)) {
  std::optional<struct stat> old;
  if (locked) {
    old = locked->status();
    removeLeftoversOf(target_);
  }
  temp_ = writeTemporary(target_, content, old ? &*old : nullptr, path_);
}

NewFileBeside::~NewFileBeside() {
  if (!placed_) removeQuietly(temp_);
}

void NewFileBeside::putInPlace() {
  if (retryingInterrupted([&] { return sys().rename(temp_.c_str(), target_.c_str()); }) != 0)
    throwErrno(errno, path_);
  placed_ = true;
  syncFolderOf(target_, path_);
}

bool NewFileBeside::putInPlaceIfNameFree() {
  // link() fails where another station made the file meanwhile, so the name
  // never stands for an empty or partial file, nor loses one just made.
  if (retryingInterrupted([&] { return sys().link(temp_.c_str(), target_.c_str()); }) != 0) {
    // EEXIST: another station made it first. ENOENT: a save under the lock
    // took ours for a leftover of a crash.
    if (errno == EEXIST || errno == ENOENT) return false;
    throwErrno(errno, path_);
  }
  syncFolderOf(target_, path_);
  return true;  // the new file's own name goes with the destructor
}

void replaceFile(const std::string& path,
                 const std::function<std::string(const std::optional<std::string>&)>& makeContent) {
  const std::string target = replacedFileOf(path);
  for (int stale = 0;;) {
    std::optional<OsFile> file = OsFile::openToReplace(target, path);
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
      content = file->readAll(kSmallFileLimit);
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

}  // namespace rt
