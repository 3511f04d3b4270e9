#pragma once
// Other processes at work on a data folder beside the runs a test watches: a
// station that locks at random moments, a station that holds one lock, and the
// processor time a process has used.

#include <fcntl.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace stations {

// Another station that, for up to `seconds` from now, takes locks at random moments
// on random records and whole files of the data set in `dir`: classic and
// open-file-description locks, shared and exclusive, held 5 to 150 ms. Under
// each lock it checks that every record it covers is whole.
class RandomLocker {
 public:
  struct Figures {
    long locksTaken = 0;
    long recordsChecked = 0;
    std::string faults;  // empty when every record checked was whole
  };

  RandomLocker(const std::filesystem::path& dir, std::uint32_t seed, double seconds);
  ~RandomLocker();
  RandomLocker(const RandomLocker&) = delete;
  RandomLocker& operator=(const RandomLocker&) = delete;

  // Ends the locking now (or waits for its end) and gives what it did; its
  // last lock is released when this returns.
  Figures finish();

 private:
  pid_t pid_ = -1;
  int report_ = -1;
  int stop_ = -1;  // closed to end the locking
};

// Holds one lock on `file` (0 bytes from `start`: to the end) in another
// process until release(), letGo(), or the end of the scope. `command` is
// F_SETLK for a classic lock, F_OFD_SETLK for one on the open file description.
class HeldLock {
 public:
  HeldLock(const std::filesystem::path& file, short type, off_t start, off_t length,
           int command = F_SETLK);
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool held() const { return pid_ > 0; }
  // Kills the holder.
  void release();

  // The ways a process lets go of a lock: an unlock or a close of the file
  // (the holder lives on), its exit, or its death.
  enum class LetGo { Unlock, Close, Exit, Kill };
  // True when the holder did as it was told.
  bool letGo(LetGo how);

 private:
  pid_t pid_ = -1;
  int ready_ = -1, order_ = -1;
};

// The processor time a running process has used so far, in seconds.
double cpuSeconds(pid_t pid);

}  // namespace stations
