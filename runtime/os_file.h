#pragma once
// The thin layer over the operating system's file and lock calls. Nothing else
// in the programs calls open, pread, pwrite, fcntl or rename, but the start-up
// probe of lock_probe.h.
//
// Stations share files through POSIX record locks. An operation holds an
// open-file-description lock on the bytes it touches for as long as it runs and
// no longer: a shared lock to read, an exclusive one to write. If another process
// holds a conflicting lock (classic or open-file-description), the operation is
// refused with run-time error 70 before anything is touched.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace rt {

enum class LockKind { Shared, Exclusive };

class OsFile {
 public:
  // Opens an existing file for reading and writing (error 53 when missing).
  static OsFile openExisting(const std::string& path, bool writable);
  // Opens a file for reading and writing, making it empty where it is missing,
  // with the permissions new files get (0666 less the umask); a file it makes
  // has its name flushed to disk.
  static OsFile openOrCreate(const std::string& path);

  OsFile() = default;
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  ~OsFile();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Takes a lock on `length` bytes from `start` (0 bytes: to the end of the file
  // and beyond); false when another process holds a conflicting lock.
  bool tryLock(LockKind kind, off_t start, off_t length);
  void unlock(off_t start, off_t length);

  // Reads up to `size` bytes at `offset`; gives how many were read.
  size_t readAt(void* buffer, size_t size, off_t offset);
  void writeAt(const void* buffer, size_t size, off_t offset);
  std::string readAll();
  off_t size();
  // Cuts the file back to `length` bytes.
  void truncateTo(off_t length);
  // Flushes the file's content to disk.
  void syncToDisk();
  // False when the name now stands for another file: one renamed over it since
  // it was opened. A lock taken on this one then guards nothing.
  bool isUnderItsName();
  void close();

 private:
  friend class NewFileBeside;
  friend void createEmptyFile(const std::string& path);
  friend void replaceFile(
      const std::string& path,
      const std::function<std::string(const std::optional<std::string>&)>& makeContent);
  OsFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::string path_;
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

// Makes `path` an empty file: creates it, or empties it when it exists. Refused
// with error 70, touching nothing, while another station holds any lock on it.
// Record files are made this way before their first records are written.
void createEmptyFile(const std::string& path);

// Reads a whole file under a shared lock: error 53 when missing, 70 when held.
std::string readWholeFile(const std::string& path);

// New content for `path`, written to a file beside it and flushed to disk,
// waiting to be put in place. Until it is, the file under the name is as it
// was; one never put in place is removed.
class NewFileBeside {
 public:
  // `locked`: the file now under the name, which this process holds under an
  // exclusive lock (the new file takes its permission bits and, where it may,
  // its group), or nullptr where no file has the name.
  NewFileBeside(const std::string& path, const std::string& content, OsFile* locked);
  ~NewFileBeside();
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  // Renames it over the name.
  void putInPlace();
  // Puts it under the name only where no file has the name meanwhile: false
  // when one has.
  bool putInPlaceIfNameFree();

 private:
  std::string path_, temp_;
  bool placed_ = false;
};

// Replaces the content of `path` as one operation: under an exclusive lock of
// the file as it now is, `makeContent` gets its current content (nullopt when
// the file did not exist) and gives the new one, which is written to a file
// beside it, flushed to disk and renamed over it with the old permission bits.
// A crash at any moment leaves the old content or the new, never a mix.
void replaceFile(const std::string& path,
                 const std::function<std::string(const std::optional<std::string>&)>& makeContent);

}  // namespace rt
