#include "runtime/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/runtime_error.h"

namespace rt {

namespace {

// A name that another client of a network or cluster file system has just
// renamed a new file over can give ESTALE for a moment (seen through GlusterFS
// during DATA3's saves); a fresh lookup finds the new file.
constexpr int kStaleNameRetries = 100;

int openOrThrow(const std::string& path, int flags, mode_t mode = 0) {
  for (int stale = 0;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno == ESTALE && ++stale <= kStaleNameRetries) continue;
    if (errno != EINTR) throwErrno(errno, path);
  }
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

void syncDirectoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

OsFile OsFile::openExisting(const std::string& path, bool writable) {
  return OsFile(openOrThrow(path, writable ? O_RDWR : O_RDONLY), path);
}

OsFile OsFile::openOrCreate(const std::string& path) {
  for (;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      syncDirectoryOf(path);
      return OsFile(fd, path);
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) throwErrno(errno, path);
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) return OsFile(fd, path);
    if (errno != ENOENT && errno != EINTR) throwErrno(errno, path);
    // Removed between the two calls: make it again.
  }
}

OsFile::OsFile(OsFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

OsFile::~OsFile() {
  close();
}

bool OsFile::tryLock(LockKind kind, off_t start, off_t length) {
  struct flock fl = lockRange(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length);
  for (;;) {
    if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    if (errno != EINTR) throwErrno(errno, path_);
  }
}

void OsFile::unlock(off_t start, off_t length) {
  struct flock fl = lockRange(F_UNLCK, start, length);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
  }
}

size_t OsFile::readAt(void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  char* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = ::pread(fd_, out + done, size - done, offset + static_cast<off_t>(done));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, path_);
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

void OsFile::writeAt(const void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  const char* in = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = ::pwrite(fd_, in + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, path_);
    }
    done += static_cast<size_t>(n);
  }
}

std::string OsFile::readAll() {
  std::string content;
  char chunk[4096];
  off_t offset = 0;
  for (;;) {
    size_t n = readAt(chunk, sizeof chunk, offset);
    content.append(chunk, n);
    if (n < sizeof chunk) return content;
    offset += static_cast<off_t>(n);
  }
}

off_t OsFile::size() {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throwErrno(errno, path_);
  return st.st_size;
}

void OsFile::truncateTo(off_t length) {
  while (::ftruncate(fd_, length) != 0) {
    if (errno != EINTR) throwErrno(errno, path_);
  }
}

void OsFile::syncToDisk() {
  if (::fsync(fd_) != 0) throwErrno(errno, path_);
}

void OsFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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
  OperationLock hold(file, LockKind::Exclusive, 0, 0);
  while (::ftruncate(file.fd_, 0) != 0) {
    if (errno != EINTR) throwErrno(errno, path);
  }
}

std::string readWholeFile(const std::string& path) {
  OsFile file = OsFile::openExisting(path, false);
  OperationLock hold(file, LockKind::Shared, 0, 0);
  return file.readAll();
}

namespace {

// Only the holder of the lock on the file under the name writes beside it, so
// the name can be fixed; one left by a crashed save, perhaps another user's, is
// removed first. Without a file to lock, each process takes a name of its own.
std::string tempNameFor(const std::string& path, bool underLock) {
  std::string temp = underLock ? path + ".TMP" : path + "." + std::to_string(::getpid()) + ".TMP";
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) throwErrno(errno, path);
  return temp;
}

// Writes `content` to a new file `temp` and flushes it to disk. `old` is the
// file it will replace, or nullptr for a new one, which keeps the permission
// bits that creation gave (0666 less the umask).
void writeFlushed(const std::string& temp, const std::string& content, const struct stat* old,
                  const std::string& reportedName) {
  std::optional<mode_t> mode;
  if (old) mode = old->st_mode & 07777;
  int fd = -1;
  try {
    fd = openOrThrow(temp, O_WRONLY | O_CREAT | O_EXCL, mode ? 0600 : 0666);
  } catch (const RuntimeError& e) {
    throw RuntimeError(e.code(), reportedName);  // the name the user knows
  }
  struct FdGuard {
    int fd;
    ~FdGuard() { ::close(fd); }
  } guard{fd};
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throwErrno(errno, reportedName);
    }
    done += static_cast<size_t>(n);
  }
  if (old) {
    // Stations of several users share the folder: the file keeps its group
    // where this user may give it that group, so the others can still write
    // it. Where the user may not, the file is as good with the user's group.
    [[maybe_unused]] int kept = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  }
  if ((mode && ::fchmod(fd, *mode) != 0) || ::fsync(fd) != 0) throwErrno(errno, reportedName);
}

}  // namespace

bool OsFile::isUnderItsName() {
  struct stat opened, named;
  if (::fstat(fd_, &opened) != 0) throwErrno(errno, path_);
  return ::stat(path_.c_str(), &named) == 0 && named.st_ino == opened.st_ino &&
         named.st_dev == opened.st_dev;
}

NewFileBeside::NewFileBeside(const std::string& path, const std::string& content, OsFile* locked)
    : path_(path), temp_(tempNameFor(path, locked != nullptr)) {
  struct stat old;
  if (locked && ::fstat(locked->fd_, &old) != 0) throwErrno(errno, path);
  try {
    writeFlushed(temp_, content, locked ? &old : nullptr, path);
  } catch (const RuntimeError&) {
    ::unlink(temp_.c_str());  // a part written before the disk filled up
    throw;
  }
}

NewFileBeside::~NewFileBeside() {
  if (!placed_) ::unlink(temp_.c_str());
}

void NewFileBeside::putInPlace() {
  if (::rename(temp_.c_str(), path_.c_str()) != 0) throwErrno(errno, path_);
  placed_ = true;
  syncDirectoryOf(path_);
}

bool NewFileBeside::putInPlaceIfNameFree() {
  // link() fails where another station made the file meanwhile, so the name
  // never stands for an empty or partial file, nor loses one just made.
  if (::link(temp_.c_str(), path_.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throwErrno(errno, path_);
  }
  syncDirectoryOf(path_);
  return true;  // the temporary name goes with the destructor
}

void replaceFile(const std::string& path,
                 const std::function<std::string(const std::optional<std::string>&)>& makeContent) {
  for (int stale = 0;;) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      NewFileBeside made(path, makeContent(std::nullopt), nullptr);
      if (made.putInPlaceIfNameFree()) return;
      continue;
    }
    if (fd < 0) {
      if (errno == EINTR || (errno == ESTALE && ++stale <= kStaleNameRetries)) continue;
      throwErrno(errno, path);
    }
    OsFile file(fd, path);
    OperationLock hold(file, LockKind::Exclusive, 0, 0);
    // The file we locked must still be the one under the name: a save that
    // finished meanwhile renamed a new file over it, and we lock that one.
    if (!file.isUnderItsName()) continue;
    NewFileBeside made(path, makeContent(file.readAll()), &file);
    made.putInPlace();
    return;
  }
}

}  // namespace rt
