#include "runtime/files/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

// A length of 0 reaches to the end of the file however far it grows, so a range of 0, 0 locks the
// whole file.
struct flock lockRange(short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required for open-file-description locks
  return fl;
}

// O_NONBLOCK keeps the open of a pipe from waiting for its other end, and O_NOCTTY keeps a
// terminal from becoming the program's own. The type can be checked only after the open.
constexpr int kReading = O_NONBLOCK | O_NOCTTY;

}  // namespace

// A millisecond between tries: the other client's rename takes that long to be
// seen on a loaded machine, and a hundred tries at once can all fall inside it.
void pauseBeforeStaleRetry() {
  const timespec pause{0, 1'000'000};
  ::nanosleep(&pause, nullptr);
}

int OsFile::openPlaced(const std::string& path, const std::string& reportedName, int flags,
                       mode_t mode, PlacedName& place, bool followLast) {
  // The name is first opened as it stands (O_NOFOLLOW): only where a link
  // holds it (ELOOP) is the last part looked up by the link rule, so that the
  // open of a plain file costs one call.
  bool lastLookedUp = false;
  for (int stale = 0, relinked = 0;;) {
    try {
      place = lookUpName(path, reportedName, followLast && lastLookedUp);
    } catch (const StaleFileError&) {
      if (++stale > kStaleNameRetries) throw;
      pauseBeforeStaleRetry();
      continue;
    }
    const int fd = retryingInterrupted([&] {
      return sys().openat(place.folder->fd(), place.name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW,
                          mode);
    });
    if (fd >= 0) return fd;
    if (errno == ELOOP && followLast && !lastLookedUp) {
      lastLookedUp = true;
      continue;
    }
    // A link put in the name since the lookup: look it up again, by the rule.
    if (errno == ELOOP && ++relinked <= kMostLinksFollowed) continue;
    // A name another client just renamed a new file over: a fresh lookup finds it.
    if (errno == ESTALE && ++stale <= kStaleNameRetries) {
      pauseBeforeStaleRetry();
      continue;
    }
    return -1;
  }
}

OsFile OsFile::openOrThrow(const std::string& path, const std::string& reportedName, int flags,
                           mode_t mode) {
  PlacedName place;
  const int fd = openPlaced(path, reportedName, flags, mode, place);
  if (fd < 0) throwErrno(errno, reportedName);
  return OsFile(fd, reportedName, std::move(place));
}

void OsFile::requireRegular() {
  // The flag that kept a FIFO from holding the open stays: reads and writes of
  // a regular file never block, whatever it says (two calls fewer an open).
  if (!S_ISREG(status().st_mode)) throw RuntimeError(kPathFileAccessError, path_);
}

OsFile OsFile::openExisting(const std::string& path, bool writable) {
  return retryingStaleName([&] {
    OsFile file = openOrThrow(path, path, (writable ? O_RDWR : O_RDONLY) | kReading);
    file.requireRegular();
    return file;
  });
}

OsFile OsFile::openRegular(const std::string& path, bool writable) {
  return openExisting(path, writable);
}

std::optional<OsFile> OsFile::createNew(const std::string& path, mode_t mode) {
  PlacedName place;
  // The last part is not followed, and O_EXCL fails on a link as on a file, so even a link to
  // nothing counts as a name taken.
  const int fd = openPlaced(path, path, O_WRONLY | O_CREAT | O_EXCL, mode, place, false);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throwErrno(errno, path);
  return OsFile(fd, path, std::move(place));
}

// Does no lookup: the file is made in the folder already opened, even if that folder has been
// renamed since.
std::optional<OsFile> OsFile::createNewIn(const std::shared_ptr<const Folder>& folder,
                                          const std::string& name, mode_t mode,
                                          const std::string& reportedName) {
  PlacedName place{folder, name, name};
  const int fd = retryingInterrupted([&] {
    return sys().openat(folder->fd(), name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  });
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throwErrno(errno, reportedName);
  return OsFile(fd, reportedName, std::move(place));
}

std::optional<OsFile> OsFile::openToReplace(const std::string& path, const std::string& name) {
  PlacedName place;
  // `path` is what gets opened, while errors carry `name`. No check of the type follows, and
  // O_NONBLOCK stays set.
  const int fd = openPlaced(path, name, O_RDWR | kReading, 0, place);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throwErrno(errno, name);
  return OsFile(fd, name, std::move(place));
}

std::optional<OsFile> OsFile::openLockFile(const std::string& path, LockFileOpen& how) {
  return retryingStaleName([&] { return openLockFileOnce(path, how); });
}

std::optional<OsFile> OsFile::openLockFileOnce(const std::string& path, LockFileOpen& how) {
  PlacedName place;
  for (;;) {
    how.writable = true;
    how.made = false;
    int fd = openPlaced(path, path, O_RDWR | kReading, 0, place, false);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS) && !how.mustWrite) {
      how.writable = false;
      fd = openPlaced(path, path, O_RDONLY | kReading, 0, place, false);
    }
    if (fd < 0 && errno == ENOENT) {
      if (!how.make) return std::nullopt;
      fd = openPlaced(path, path, O_RDWR | O_CREAT | O_EXCL | kReading, 0600, place, false);
      if (fd < 0 && errno == EEXIST) continue;  // made meanwhile by another program
      if (fd >= 0) {
        OsFile made(fd, path, std::move(place));
        made.setMode(how.mode);
        how.made = true;
        how.status = made.status();
        return made;
      }
    }
    if (fd < 0) throwErrno(errno, path);
    OsFile file(fd, path, std::move(place));
    // Opened without blocking, and left so: a lock file is never read as a stream.
    how.status = file.status();
    if (!S_ISREG(how.status.st_mode)) throw RuntimeError(kPathFileAccessError, path);
    return file;
  }
}

OsFile OsFile::openFolder(const std::string& path) {
  std::shared_ptr<const Folder> folder = lookUpFolder(path, path);
  // The lookup's handle may be O_PATH, which fsync refuses, so the folder is opened again for
  // reading.
  const int fd = retryingInterrupted(
      [&] { return sys().openat(folder->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, path);
  return OsFile(fd, path, PlacedName{folder, ".", path});
}

// Flushing a file does not promise that its name is on disk; that takes a flush of the folder
// holding it.
void syncFolderOf(const PlacedName& place, const std::string& reportedName) {
  const int fd = retryingInterrupted(
      [&] { return sys().openat(place.folder->fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, reportedName);
  OsFile folder(fd, reportedName, PlacedName{place.folder, ".", place.text});
  folder.syncToDisk();
  folder.close();
}

OsFile OsFile::openOrCreate(const std::string& path) {
  for (int stale = 0;;) {
    PlacedName place;
    int fd = openPlaced(path, path, O_RDWR | O_CREAT | O_EXCL | kReading, 0666, place);
    if (fd >= 0) {
      OsFile made(fd, path, std::move(place));
      syncFolderOf(made.place(), path);
      return made;
    }
    if (errno != EEXIST) throwErrno(errno, path);
    fd = openPlaced(path, path, O_RDWR | kReading, 0, place);
    if (fd >= 0) {
      OsFile file(fd, path, std::move(place));
      try {
        file.requireRegular();
      } catch (const StaleFileError&) {
        // Renamed over between the open and the stat: open the new file.
        if (++stale > kStaleNameRetries) throw;
        pauseBeforeStaleRetry();
        continue;
      }
      return file;
    }
    if (errno != ENOENT) throwErrno(errno, path);
    // Removed between the two calls: make it again. A name that is there and
    // still cannot be opened leads nowhere (a symbolic link to a missing
    // file): trying again would never end.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) throwErrno(ENOENT, path);
  }
}

OsFile::OsFile(OsFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), place_(std::move(other.place_)) {
  // Without this both objects would close the same descriptor.
  other.fd_ = -1;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  // On a self-move, release() would close the very file being kept.
  if (this != &other) {
    release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    place_ = std::move(other.place_);
    other.fd_ = -1;
  }
  return *this;
}

OsFile::~OsFile() {
  release();
}

void OsFile::release() noexcept {
  // A failure to close is dropped here, as a destructor must not throw. Code that needs to know
  // whether its data arrived calls close() first.
  if (fd_ >= 0) sys().close(fd_);
  fd_ = -1;
}

// Never waits: a range held elsewhere comes back as an errno. These locks belong to the open file
// description and not to the process, so two OsFiles opened on the same file conflict even within
// one program, and closing one does not drop the other's locks.
int OsFile::lockErrno(LockKind kind, off_t start, off_t length) {
  struct flock fl = lockRange(kind == LockKind::Shared ? F_RDLCK : F_WRLCK, start, length);
  if (retryingInterrupted([&] { return sys().lock(fd_, F_OFD_SETLK, &fl); }) == 0) return 0;
  return errno;
}

bool OsFile::tryLock(LockKind kind, off_t start, off_t length) {
  const int err = lockErrno(kind, start, length);
  if (err == 0) return true;
  if (err == EAGAIN || err == EACCES) return false;
  throwErrno(err, path_);
}

void OsFile::unlock(off_t start, off_t length) {
  struct flock fl = lockRange(F_UNLCK, start, length);
  // The result is ignored, since OperationLock calls this from its destructor. Closing the file
  // drops its locks in any case.
  retryingInterrupted([&] { return sys().lock(fd_, F_OFD_SETLK, &fl); });
}

size_t OsFile::readAt(void* buffer, size_t size, off_t offset) {
  size_t done = 0;
  char* out = static_cast<char*>(buffer);
  // One pread may return less than asked, so the loop goes on until the buffer is full or the file
  // ends. A result below `size` therefore means the end of the file.
  while (done < size) {
    ssize_t n = retryingInterrupted([&] {
      return sys().pread(fd_, out + done, size - done, offset + static_cast<off_t>(done));
    });
    if (n == 0) break;
    if (n < 0) throwErrno(errno, path_);
    done += static_cast<size_t>(n);
  }
  return done;
}

void OsFile::writeAt(const void* buffer, size_t size, off_t offset, off_t knownLength) {
  const off_t end = offset + static_cast<off_t>(size);
  // When the write ends within `knownLength` the file cannot grow, and the size call is saved.
  // Writing 100 bytes at 900 with 1000 known needs none; with 950 known the real size is asked
  // for.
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
      // Only growth is undone; bytes already written over old content stay. If 100 bytes at 950,
      // the end of the file, stop after 40, the length goes from 990 back to 950. `err` was saved
      // earlier because these calls may change errno.
      if (end > before) cutBackTo(before, end);
      throwErrno(err, path_);
    }
    done += static_cast<size_t>(n);
  }
}

void OsFile::cutBackTo(off_t length, off_t endOfOurs) noexcept {
  struct stat st;
  // A file longer than our write would have made it has been extended by someone else, and cutting
  // it would lose their data. With our end at 1050, a length of 1100 is left alone.
  if (retryingInterrupted([&] { return sys().fstat(fd_, &st); }) != 0 || st.st_size <= length ||
      st.st_size > endOfOurs)
    return;
  retryingInterrupted([&] { return sys().ftruncate(fd_, length); });
}

std::string OsFile::readAll(size_t limit) {
  std::string content;
  char chunk[4096];
  off_t offset = 0;
  for (;;) {
    size_t n = readAt(chunk, sizeof chunk, offset);
    content.append(chunk, n);
    // Checked after each chunk, so an oversized file costs at most one chunk beyond the limit in
    // memory. Content of exactly `limit` bytes passes.
    if (content.size() > limit) throw RuntimeError(kDamagedFile, path_);
    // A short chunk means the end. A file of 8192 bytes takes a third read, which returns 0.
    if (n < sizeof chunk) return content;
    offset += static_cast<off_t>(n);
  }
}

struct stat OsFile::status() {
  struct stat st;
  if (retryingInterrupted([&] { return sys().fstat(fd_, &st); }) != 0) throwErrno(errno, path_);
  return st;
}

off_t OsFile::size() {
  return status().st_size;
}

// Compares inode and device together, as inode numbers repeat across file systems. False when the
// name is gone, holds another file or a link, or cannot be examined; a failure on the open file
// itself throws.
bool OsFile::isUnderItsName() {
  const struct stat opened = status();
  struct stat named;
  return retryingInterrupted([&] {
           return sys().fstatat(place_.folder->fd(), place_.name.c_str(), &named,
                                AT_SYMLINK_NOFOLLOW);
         }) == 0 &&
         named.st_ino == opened.st_ino && named.st_dev == opened.st_dev;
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
  // Refused (EPERM: not a group of this user) leaves the file the user's group.
  retryingInterrupted([&] { return sys().fchown(fd_, static_cast<uid_t>(-1), group); });
}

void OsFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the close, so that if this throws the destructor does not close the number
  // again, when it may already belong to another file.
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux and nothing says the data is not.
  if (sys().close(fd) != 0 && errno != EINTR) throwErrno(errno, path_);
}

OperationLock::OperationLock(OsFile& file, LockKind kind, off_t start, off_t length)
    : file_(file), start_(start), length_(length) {
  // If the constructor throws, the destructor does not run, so a range that was never locked is
  // not unlocked. The file is held by reference and must outlive the lock.
  if (!file_.tryLock(kind, start, length)) throw RuntimeError(kFileInUse, file_.path());
}

OperationLock::~OperationLock() {
  file_.unlock(start_, length_);
}

// True for a folder as well, and false for any failure, such as a link that leads nowhere.
bool fileExists(const std::string& path) {
  struct stat st;
  return retryingInterrupted([&] { return sys().fstatat(AT_FDCWD, path.c_str(), &st, 0); }) == 0;
}

void createEmptyFile(const std::string& path) {
  // No O_TRUNC: the file is emptied only once the lock shows nobody else uses it.
  OsFile file = OsFile::openOrThrow(path, path, O_RDWR | O_CREAT | kReading, 0666);
  file.requireRegular();
  {
    // If someone else holds the file this throws with its content untouched. The block ends the
    // lock while the descriptor is still open, as unlocking needs it.
    OperationLock hold(file, LockKind::Exclusive, 0, 0);
    file.truncateTo(0);
  }
  file.close();
}

std::string readWholeFile(const std::string& path) {
  return readWholeFile(path, kSmallFileLimit);
}

std::string readWholeFile(const std::string& path, size_t limit) {
  // Replaced through another client between our open and our read: the name
  // holds the new file, which is the one to read.
  return retryingStaleName([&] {
    OsFile file = OsFile::openRegular(path);
    std::string content;
    {
      OperationLock hold(file, LockKind::Shared, 0, 0);
      content = file.readAll(limit);
    }
    file.close();
    return content;
  });
}

}  // namespace rt
