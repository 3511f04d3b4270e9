#pragma once
// Other processes at work on a data folder beside the runs a test watches: a
// station that locks at random moments and the processor time a process has
// used. A station that holds one lock is support/held_lock.h.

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

// The processor time a running process has used so far, in seconds.
double cpuSeconds(pid_t pid);

}  // namespace stations
