#pragma once
// The thin layer over the operating system's file and lock calls: a file, its
// records' bytes and their locks. Nothing outside runtime/files/ calls open,
// pread, pwrite, fcntl or rename; the whole replacement of a file is in
// file_replacement.h.
//
// Every open finds the file by name_lookup.h, so a symbolic link is followed
// only where the link rule allows (error 75 where not), and opens it in the
// folder found without following a link. A file opened to be read is opened
// without blocking (a FIFO in its place cannot hold the open) and must be a
// regular file (error 75 naming it where not); it is then read within the
// bound the caller gives, so a device or a huge file in its place is refused
// before it fills memory.
//
// Stations share files through POSIX record locks. An operation holds an
// open-file-description lock on the bytes it touches for as long as it runs and
// no longer: a shared lock to read, an exclusive one to write. If another process
// holds a conflicting lock (classic or open-file-description), the operation is
// refused with run-time error 70 before anything is touched.

#include <sys/stat.h>
#include <sys/types.h>

#include <limits>
#include <optional>
#include <string>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/name_lookup.h"

namespace rt {

enum class LockKind { Shared, Exclusive };

// A name that another client of a network or cluster file system has just
// renamed a new file over can give ESTALE for a moment (seen through GlusterFS
// during DATA3's saves); a fresh lookup finds the new file. Opens look a stale
// name up this many times again, with a pause before each.
inline constexpr int kStaleNameRetries = 100;
void pauseBeforeStaleRetry();

// Runs `step` (an open and the first calls on the file it opened) again while
// it meets a stale name (ESTALE at the open, the stat or the read): the file
// was renamed over between the open and its use, and the name now holds the
// one to use. The last failure goes on after kStaleNameRetries tries.
template <class Step>
auto retryingStaleName(Step step) -> decltype(step());

// The most that a small text file (DATA3, PLANNER.CFG) may hold: far more than
// they ever need, and a bound on what a file in their place can make us read.
inline constexpr size_t kSmallFileLimit = 64 * 1024;

class OsFile {
 public:
  // Opens an existing regular file for reading, and writing where `writable`
  // (error 53 when missing, 75 when not a regular file).
  static OsFile openExisting(const std::string& path, bool writable);
  // Opens an existing regular file for reading (and writing, where asked).
  // Anything else in its place (a directory, a device, a FIFO, which would
  // block the open) is refused with error 75 naming it.
  static OsFile openRegular(const std::string& path, bool writable = false);
  // Makes a new file that must not exist yet (O_EXCL, no link followed), for
  // writing; nullopt when the name is taken.
  static std::optional<OsFile> createNew(const std::string& path, mode_t mode);
  // The same, as `name` in a folder looked up before; failures name `reportedName`.
  static std::optional<OsFile> createNewIn(const std::shared_ptr<const Folder>& folder,
                                           const std::string& name, mode_t mode,
                                           const std::string& reportedName);
  // Opens a folder, to sync it to disk.
  static OsFile openFolder(const std::string& path);
  // Opens an existing file for reading and writing without blocking (a FIFO in
  // its place cannot hold the open), for replacing it; nullopt when it is
  // missing. Failures name `name`, the file the user knows.
  static std::optional<OsFile> openToReplace(const std::string& path, const std::string& name);
  // Opens a regular file for reading and writing, making it empty where it is
  // missing, with the permissions new files get (0666 less the umask); a file
  // it makes has its name flushed to disk.
  static OsFile openOrCreate(const std::string& path);

  // Opens the lock file `path` for reading and writing where the user may,
  // else (unless `mustWrite`) for reading, and says which in `writable`;
  // with `make`, makes it where it is missing (O_EXCL) with `mode`, whatever
  // the umask, and says so in `made`. No link is followed and it must be a
  // regular file: error 75 naming it where not, or where its mode keeps the
  // user out. nullopt where it is missing and not to be made.
  struct LockFileOpen {
    bool make = false, mustWrite = false;
    mode_t mode = 0;
    bool writable = false, made = false;  // what was done
    struct stat status {};                // of the file opened
  };
  static std::optional<OsFile> openLockFile(const std::string& path, LockFileOpen& how);

  OsFile() = default;
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  ~OsFile();

  bool isOpen() const { return fd_ >= 0; }
  // The name the user knows, as failures name it.
  const std::string& path() const { return path_; }
  // Where the lookup found the file: its folder and its name there.
  const PlacedName& place() const { return place_; }

  // Takes a lock on `length` bytes from `start` (0 bytes: to the end of the file
  // and beyond); false when another process holds a conflicting lock.
  bool tryLock(LockKind kind, off_t start, off_t length);
  // The same, giving the errno of a lock call that failed (0 when taken), for
  // the start-up probe that tells a held file from a file system without locks.
  int lockErrno(LockKind kind, off_t start, off_t length);
  void unlock(off_t start, off_t length);

  // Reads up to `size` bytes at `offset`; gives how many were read.
  size_t readAt(void* buffer, size_t size, off_t offset);
  // A write that lengthens the file and fails (a full disk) cuts the file back
  // to the length it had, so that it never ends in part of a record or line.
  // The caller holds an exclusive lock on the bytes written; nobody else writes
  // past the end meanwhile (a write beyond ours keeps the file as it is).
  // `knownLength`: a length the caller knows the file has at least (files are
  // never shortened while open); a write that ends within it cannot lengthen
  // the file, and it is spared asking the length first.
  void writeAt(const void* buffer, size_t size, off_t offset, off_t knownLength = 0);
  // The whole file; more than `limit` bytes is error 72 (a damaged file),
  // found before more than `limit` and a little are read.
  std::string readAll(size_t limit = std::numeric_limits<size_t>::max());
  off_t size();
  // Flushes the file's data to disk. A folder on a file system that cannot
  // sync folders (EINVAL) counts as flushed.
  void syncToDisk();
  // Cuts the file back to `length` bytes.
  void truncateTo(off_t length);
  void setMode(mode_t mode);
  // Gives the file this group where the user may; where not, it keeps its own.
  void tryToGiveGroup(gid_t group);
  // False when the name now stands for another file: one renamed over it since
  // it was opened. A lock taken on this one then guards nothing.
  bool isUnderItsName();
  struct stat status();
  // Closes the file; an error the system reports at the close (data that a
  // network file system could not store) is a run-time error.
  void close();

 private:
  friend void createEmptyFile(const std::string& path);
  friend void syncFolderOf(const PlacedName& place, const std::string& reportedName);
  OsFile(int fd, std::string path, PlacedName place)
      : fd_(fd), path_(std::move(path)), place_(std::move(place)) {}
  // Opens `path` with `flags`, the link rule kept; failures name `reportedName`.
  static OsFile openOrThrow(const std::string& path, const std::string& reportedName, int flags,
                            mode_t mode = 0);
  // The same, giving -1 with errno set where the open fails. A new file's
  // name is not followed where a link has it (`followLast` false).
  static int openPlaced(const std::string& path, const std::string& reportedName, int flags,
                        mode_t mode, PlacedName& place, bool followLast = true);
  static std::optional<OsFile> openLockFileOnce(const std::string& path, LockFileOpen& how);
  // Error 75 unless a regular file; then the open blocks no more.
  void requireRegular();
  void release() noexcept;
  // Cuts the file back to `length` unless another wrote past `endOfOurs`.
  void cutBackTo(off_t length, off_t endOfOurs) noexcept;
  int fd_ = -1;
  std::string path_;
  PlacedName place_;
};

// Holds a lock for the length of one operation; refused: run-time error 70.
class OperationLock {
 public:
  OperationLock(OsFile& file, LockKind kind, off_t start, off_t length);
  ~OperationLock();
  OperationLock(const OperationLock&) = delete;
  OperationLock& operator=(const OperationLock&) = delete;

 private:
  OsFile& file_;
  off_t start_, length_;
};

// True when a file of that name is in place (whatever its state).
bool fileExists(const std::string& path);

// Flushes to disk the folder that holds `place`, so that a name made or
// renamed there lasts; a failure is an error naming `reportedName`. A file
// system that cannot sync folders (EINVAL) counts as flushed.
void syncFolderOf(const PlacedName& place, const std::string& reportedName);

// Makes `path` an empty file: creates it, or empties it when it exists. Refused
// with error 70, touching nothing, while another station holds any lock on it.
// Record files are made this way before their first records are written.
void createEmptyFile(const std::string& path);

// Reads a whole regular file of at most kSmallFileLimit bytes under a shared
// lock: error 53 when missing, 70 when held, 75 when not a regular file, 72
// when larger.
std::string readWholeFile(const std::string& path);
// The same with the bound the file's own layout implies, given by the caller.
std::string readWholeFile(const std::string& path, size_t limit);

template <class Step>
auto retryingStaleName(Step step) -> decltype(step()) {
  for (int stale = 0;; ++stale) {
    try {
      return step();
    } catch (const StaleFileError&) {
      if (stale >= kStaleNameRetries) throw;
      pauseBeforeStaleRetry();
    }
  }
}

}  // namespace rt
