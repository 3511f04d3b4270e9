#include "runtime/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <filesystem>
#include <random>

#include "runtime/runtime_error.h"
#include "runtime/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

// A name that another client of a network or cluster file system has just
// renamed a new file over can give ESTALE for a moment (seen through GlusterFS
// during DATA3's saves); a fresh lookup finds the new file.
constexpr int kStaleNameRetries = 100;

// open(), made again while interrupted or while the name is stale; -1 and
// errno as the last try left them.
// A millisecond between tries: the other client's rename takes that long to be
// seen on a loaded machine, and a hundred tries at once can all fall inside it.
void pauseBeforeStaleRetry() {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

int openFile(const std::string& path, int flags, mode_t mode = 0) {
  for (int stale = 0;;) {
    int fd = retryingInterrupted([&] { return sys().open(path.c_str(), flags | O_CLOEXEC, mode); });
    if (fd >= 0 || errno != ESTALE || ++stale > kStaleNameRetries) return fd;
    pauseBeforeStaleRetry();
  }
}

int openOrThrow(const std::string& path, int flags, mode_t mode = 0) {
  int fd = openFile(path, flags, mode);
  if (fd < 0) throwErrno(errno, path);
  return fd;
}

struct flock lockRange(short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required for open-file-description locks
  return fl;
}

// "dir/" for "dir/NAME", "" for a name in the current directory.
std::string folderPartOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string folderOf(const std::string& path) {
  std::string folder = folderPartOf(path);
  return folder.empty() ? "." : folder;
}

std::string baseNameOf(const std::string& path) {
  return path.substr(folderPartOf(path).size());
}

}  // namespace

OsFile OsFile::openExisting(const std::string& path, bool writable) {
  return OsFile(openOrThrow(path, writable ? O_RDWR : O_RDONLY), path);
}

OsFile OsFile::openRegular(const std::string& path) {
  // Non-blocking, so that a FIFO in the file's place cannot hold the open.
  OsFile file(openOrThrow(path, O_RDONLY | O_NONBLOCK), path);
  struct stat st;
  if (::fstat(file.fd_, &st) != 0) throwErrno(errno, path);
  if (!S_ISREG(st.st_mode)) throw RuntimeError(kPathFileAccessError, path);
  return file;
}

std::optional<OsFile> OsFile::createNew(const std::string& path, mode_t mode) {
  int fd = openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throwErrno(errno, path);
  return OsFile(fd, path);
}

OsFile OsFile::openFolder(const std::string& path) {
  return OsFile(openOrThrow(path, O_RDONLY | O_DIRECTORY), path);
}

OsFile OsFile::openOrCreate(const std::string& path) {
  for (;;) {
    int fd = openFile(path, O_RDWR | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      OsFile made(fd, path);
      OsFile folder = openFolder(folderOf(path));
      folder.syncToDisk();
      folder.close();
      return made;
    }
    if (errno != EEXIST) throwErrno(errno, path);
    fd = openFile(path, O_RDWR);
    if (fd >= 0) return OsFile(fd, path);
    if (errno != ENOENT) throwErrno(errno, path);
    // Removed between the two calls: make it again.
  }
}

OsFile::OsFile(OsFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

OsFile::~OsFile() {
  release();
}

void OsFile::release() noexcept {
  if (fd_ >= 0) sys().close(fd_);
  fd_ = -1;
}

bool OsFile::tryLock(LockKind kind, off_t start, off_t length) {
  struct flock fl = lockRange(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length);
  if (retryingInterrupted([&] { return ::fcntl(fd_, F_OFD_SETLK, &fl); }) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throwErrno(errno, path_);
}

void OsFile::unlock(off_t start, off_t length) {
  struct flock fl = lockRange(F_UNLCK, start, length);
  retryingInterrupted([&] { return ::fcntl(fd_, F_OFD_SETLK, &fl); });
}

size_t OsFile::readAt(void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  char* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = retryingInterrupted(
        [&] { return ::pread(fd_, out + done, size - done, offset + static_cast<off_t>(done)); });
    if (n == 0) break;
    if (n < 0) throwErrno(errno, path_);
    done += static_cast<size_t>(n);
  }
  return done;
}

void OsFile::writeAt(const void* buffer, size_t size, off_t offset, off_t knownLength) {
  const off_t end = offset + static_cast<off_t>(size);
  const off_t before = end <= knownLength ? knownLength : this->size();
  size_t done = 0;
  const char* in = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = retryingInterrupted([&] {
      return sys().pwrite(fd_, in + done, size - done, offset + static_cast<off_t>(done));
    });
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;  // nothing written and no reason: no room
      if (end > before) cutBackTo(before, end);
      throwErrno(err, path_);
    }
    done += static_cast<size_t>(n);
  }
}

void OsFile::cutBackTo(off_t length, off_t endOfOurs) noexcept {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || st.st_size <= length || st.st_size > endOfOurs) return;
  retryingInterrupted([&] { return sys().ftruncate(fd_, length); });
}

std::string OsFile::readAll(size_t limit) {
  std::string content;
  char chunk[4096];
  off_t offset = 0;
  for (;;) {
    size_t n = readAt(chunk, sizeof chunk, offset);
    content.append(chunk, n);
    if (content.size() > limit) throw RuntimeError(kDamagedFile, path_);
    if (n < sizeof chunk) return content;
    offset += static_cast<off_t>(n);
  }
}

struct stat OsFile::status() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throwErrno(errno, path_);
  return st;
}

off_t OsFile::size() {
  return status().st_size;
}

bool OsFile::isUnderItsName() {
  const struct stat opened = status();
  struct stat named;
  return ::stat(path_.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
         named.st_dev == opened.st_dev;
}

void OsFile::syncToDisk() {
  if (retryingInterrupted([&] { return sys().fsync(fd_); }) != 0 && errno != EINVAL)
    throwErrno(errno, path_);
}

void OsFile::truncateTo(off_t length) {
  if (retryingInterrupted([&] { return sys().ftruncate(fd_, length); }) != 0)
    throwErrno(errno, path_);
}

void OsFile::setMode(mode_t mode) {
  if (retryingInterrupted([&] { return sys().fchmod(fd_, mode); }) != 0) throwErrno(errno, path_);
}

void OsFile::tryToGiveGroup(gid_t group) {
  [[maybe_unused]] int given = ::fchown(fd_, static_cast<uid_t>(-1), group);
}

void OsFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux and nothing says the data is not.
  if (sys().close(fd) != 0 && errno != EINTR) throwErrno(errno, path_);
}

OperationLock::OperationLock(OsFile& file, LockKind kind, off_t start, off_t length)
    : file_(file), start_(start), length_(length) {
  if (!file_.tryLock(kind, start, length)) throw RuntimeError(kFileInUse, file_.path());
}

OperationLock::~OperationLock() {
  file_.unlock(start_, length_);
}

bool fileExists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

void createEmptyFile(const std::string& path) {
  // No O_TRUNC: the file is emptied only once the lock shows nobody else uses it.
  OsFile file(openOrThrow(path, O_RDWR | O_CREAT, 0666), path);
  {
    OperationLock hold(file, LockKind::Exclusive, 0, 0);
    if (retryingInterrupted([&] { return sys().ftruncate(file.fd_, 0); }) != 0)
      throwErrno(errno, path);
  }
  file.close();
}

std::string readWholeFile(const std::string& path) {
  for (int stale = 0;; ++stale) {
    try {
      OsFile file = OsFile::openRegular(path);
      std::string content;
      {
        OperationLock hold(file, LockKind::Shared, 0, 0);
        content = file.readAll(kSmallFileLimit);
      }
      file.close();
      return content;
    } catch (const StaleFileError&) {
      // Replaced through another client between our open and our read: the
      // name holds the new file, which is the one to read.
      if (stale >= kStaleNameRetries) throw;
      pauseBeforeStaleRetry();
    }
  }
}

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

// Removes the new files that saves of `target` which crashed left behind. Only
// regular files go: anything else is not ours. One we may not remove (another
// user's in a sticky folder) stays, and blocks nothing.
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
    // Non-blocking, so that a FIFO in the file's place cannot hold the open.
    int fd = openFile(target, O_RDWR | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
      NewFileBeside made(path, makeContent(std::nullopt), nullptr);
      if (made.putInPlaceIfNameFree()) return;
      continue;
    }
    if (fd < 0) throwErrno(errno, path);
    OsFile file(fd, path);
    std::optional<OperationLock> hold;
    std::string content;
    try {
      hold.emplace(file, LockKind::Exclusive, 0, 0);
      if (!S_ISREG(file.status().st_mode)) throw RuntimeError(kPathFileAccessError, path);
      // The file we locked must still be the one under the name: a save that
      // finished meanwhile renamed a new file over it, and we lock that one.
      if (!file.isUnderItsName()) continue;
      content = file.readAll(kSmallFileLimit);
    } catch (const StaleFileError&) {
      // Renamed over through another client before we had it locked: the
      // same case as a name that no longer holds the file we opened.
      if (++stale > kStaleNameRetries) throw;
      pauseBeforeStaleRetry();
      continue;
    }
    NewFileBeside made(path, makeContent(content), &file);
    made.putInPlace();
    return;
  }
}

}  // namespace rt
