#pragma once
// The claim on the data set of the current folder, which keeps a put-back (or
// a new data set) from replacing the files under a program that works with
// them. Every program that changes the data set holds the claim shared for its
// run; a put-back or a new data set holds it alone. It is an
// open-file-description lock on the file DATASET.LCK of the data folder, which
// is never written:
//   byte 0, the door: a put-back holds it exclusively from the moment it
//     waits, so that programs starting meanwhile wait for it too;
//   byte 1, the claim: shared by the running programs, exclusive for the
//     put-back.
// A program starting takes both bytes shared in one call and lets the door go.
// A refused lock is error 70 naming the file, so the program's trap waits it
// out as it waits for a file held by another station. The lock goes with the
// program: at its end, at a crash, and at a chain (the descriptor is closed
// when the next program starts).
//
// The file is made by the programs that replace the data set (a put-back, a
// new data set, the sample), so the others leave the folder's names as they
// found them. A folder without it holds a data set that no put-back has
// replaced yet: there is nothing to claim there. (So the first put-back in a
// folder made before the claim existed cannot wait for programs already
// running; every later one can.)

#include <optional>
#include <string>

#include "runtime/files/os_file.h"

namespace rt {

inline const std::string kDataSetClaimFile = "DATASET.LCK";

class DataSetClaim {
 public:
  // The shared claim (error 70 while a put-back holds or awaits it); nullopt
  // where there is nothing to claim (above).
  static std::optional<DataSetClaim> takeShared();
  // The exclusive claim (error 70 while another program holds the claim).
  static std::optional<DataSetClaim> takeExclusive();

  // Shared to exclusive and back, for a program that holds the claim shared
  // for its run and replaces the data set on the way. Each one is under the
  // trap as a whole; the shared claim is let go while the exclusive one is
  // awaited, so that two programs awaiting it cannot wait for each other.
  void makeExclusive();
  void makeShared();
  bool exclusive() const { return exclusive_; }

 private:
  explicit DataSetClaim(OsFile file) : file_(std::move(file)) {}
  OsFile file_;
  bool exclusive_ = false;
};

// The claim this program holds for its run, where it took one.
void holdSharedClaimForTheRun();
DataSetClaim* claimOfTheRun();

// Finishes a put-back cut short (runtime/changes/set_replacement.h), holding the
// claim alone for it; nothing where none was. Every program calls it as it
// starts, before anything reads the data set.
void finishInterruptedPutBack();
// The shared claim for the run of a program that changes the data set, taken
// before it reads anything, and a put-back cut short finished first.
void claimDataSetForTheRun();

// For the length of a put-back or a new data set: the claim of the run made
// exclusive, or an exclusive claim of its own where the run holds none; back
// to what it was at the end.
class ExclusiveClaim {
 public:
  ExclusiveClaim();
  ~ExclusiveClaim();
  ExclusiveClaim(const ExclusiveClaim&) = delete;
  ExclusiveClaim& operator=(const ExclusiveClaim&) = delete;

 private:
  std::optional<DataSetClaim> own_;
};

}  // namespace rt
