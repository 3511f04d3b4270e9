#include "runtime/files/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/paths.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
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

}  // namespace

// A millisecond between tries: the other client's rename takes that long to be
// seen on a loaded machine, and a hundred tries at once can all fall inside it.
void pauseBeforeStaleRetry() {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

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

std::optional<OsFile> OsFile::openToReplace(const std::string& path, const std::string& name) {
  int fd = openFile(path, O_RDWR | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throwErrno(errno, name);
  return OsFile(fd, name);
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
    // Removed between the two calls: make it again. A name that is there and
    // still cannot be opened leads nowhere (a symbolic link to a missing
    // file): trying again would never end.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) throwErrno(ENOENT, path);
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
      int err = n < 0 ? errno : ENOSPC;  // nothing written and no reason: no room
      // A file that may grow no further (a file-size limit) is as full as a
      // full disk.
      if (err == EFBIG) err = ENOSPC;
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

}  // namespace rt
