#pragma once
// Another station's lock. POSIX locks never conflict within one process, so
// the other station is a child process that takes its lock and keeps it.

#include <sys/types.h>

#include <filesystem>

namespace testing_support {

// Other programs lock with classic POSIX record locks or with locks of their
// open file description.
enum class LockStyle { Classic, OpenFileDescription };

// Takes a lock of `type` (F_RDLCK or F_WRLCK) on `length` bytes of `fd` from
// `start` (0 bytes: to the end and beyond); false when another process holds a
// conflicting one.
bool takeLock(int fd, LockStyle style, short type, off_t start, off_t length);

// Holds one lock on `file` in another process until release(), letGo(), or
// the end of the scope.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& file, LockStyle style, short type, off_t start,
           off_t length);
  HeldLock(const std::filesystem::path& file, short type, off_t start, off_t length)
      : HeldLock(file, LockStyle::Classic, type, start, length) {}
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  // False when the lock could not be taken.
  bool held() const { return pid_ > 0; }
  // Ends the other station and waits until its lock is gone.
  void release();

  // The ways a process lets go of a lock: an unlock or a close of the file
  // (the other station lives on), its exit, or its death.
  enum class LetGo { Unlock, Close, Exit, Kill };
  // True when the other station did as it was told.
  bool letGo(LetGo how);

 private:
  pid_t pid_ = -1;
  int ready_ = -1, order_ = -1;  // its word that it has done so; what it is told
};

}  // namespace testing_support
