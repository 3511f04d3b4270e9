#pragma once
// The claim on the data set of the current folder, which keeps a put-back (or
// a new data set) from replacing the files under a program that is reading or
// changing them. A program holds the claim shared while it reads or changes
// the set, never while it waits for a person (runtime/program/claim_of_the_run.h);
// a put-back or a new data set holds it alone. It is an open-file-description
// lock on the file DATASET.LCK of the data folder:
//   byte 0, the door: a put-back holds it exclusively from the moment it
//     waits, so that programs coming back to the set meanwhile wait for it;
//   byte 1, the claim: shared by the programs at work, exclusive for the
//     put-back.
// A program takes both bytes shared in one call and lets the door go. The
// lock goes with the program: at its end, at a crash, and at a chain (the
// descriptor is closed when the next program starts).
//
// The file's 8 bytes are the set's mark, a count in the machine's byte order:
// whoever takes the claim alone makes it odd before it changes anything, and
// even again once it is done. A program that took the claim before finds,
// when it takes it again, that the set may have been replaced meanwhile (the
// mark, or the file under the name, is not the one it knew); one that finds
// it odd knows that a change was cut short (a put-back's journal to finish),
// and only then looks for one.
//
// Why a file of its own and not a byte range of a data file that every
// program opens: the data files are locked whole by their opens, copies and
// saves, and such a lock would meet the claim's bytes in every program. A
// file of its own is kept sound instead:
// - where it is missing (a set made before the claim, a member removing it),
//   the first program to need it makes it, with O_EXCL and the access of the
//   data folder (so every user who may change the set may take the claim);
// - no link is followed and it must be a regular file (fstat of what was
//   opened);
// - once locked, the name must still hold the file locked: one removed or
//   replaced meanwhile is opened again.
// One that cannot serve (a folder, a FIFO, a link, a mode that keeps this
// user out) is left as it is and named with the reason (claimFileProblem):
// a put-back then refuses, and the other programs go on, saying so once.
// Only the programs that replace the set make it (PLANNER and the others
// leave the folder's names as they find them). A program that started
// without a claim file it could use looks at every reply: one that has come
// since with a mark is a set replaced meanwhile. A put-back that had to make
// the file (none could claim it before) gives the steps under way a moment
// to end before it changes anything.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"

namespace rt {

inline const std::string kDataSetClaimFile = "DATASET.LCK";

// Why the claim file cannot serve, in words for the user; refused, as a
// run-time error of the file.
class ClaimFileUnusable : public RuntimeError {
 public:
  explicit ClaimFileUnusable(const std::string& why)
      : RuntimeError(kPathFileAccessError, kDataSetClaimFile, why), why_(why) {}
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// How a put-back waits for the claim: it says what it waits for (`tell`, once
// for each thing it waits for), and is given up after `giveUpAfterSeconds`
// or at Ctrl-C (SIGINT) where `giveUpAtInterrupt`.
// `filesFree`, where given, is asked once the claim is had alone: false while
// a program still holds a file of the set across a question (PLANNER holds a
// member's record from its read to its rewrite); the claim is then let go
// until it is free, the door kept, so that the program can finish.
struct ClaimWaiting {
  std::function<void(const std::string&)> tell;
  std::optional<double> giveUpAfterSeconds;
  bool giveUpAtInterrupt = false;
  std::function<bool()> filesFree;
  // A data set is in place, so programs may be at work with it: where the
  // claim file had to be made, they could claim nothing, and are given a
  // moment to end their steps.
  bool setInPlace = false;
};

// A wait for the claim that was given up: nothing has been changed.
class ClaimWaitGivenUp : public RuntimeError {
 public:
  // Not error 70, which a trap would wait out again.
  ClaimWaitGivenUp()
      : RuntimeError(kIllegalFunctionCall, kDataSetClaimFile, "THE WAIT WAS GIVEN UP") {}
};

class DataSetClaim {
 public:
  // The claim file opened, for an exclusive claim to be written as well and
  // made where missing; nullopt where it is missing and not to be made.
  // ClaimFileUnusable where what stands under the name cannot serve; any
  // other failure (a full disk) is the run-time error it is.
  static std::optional<DataSetClaim> open(bool exclusive);

  // Takes the shared claim: error 70 while a put-back holds it, or, through
  // `theDoor` (a program coming to the set), awaits it. A program coming back
  // to it after a reply does not wait at the door: it may hold a record that
  // the put-back waits for. Where the name no longer holds the file (removed
  // or replaced), the file under the name is opened and taken instead.
  void takeShared(bool throughTheDoor = true);
  // Lets the claim go, keeping the file open for the next take.
  void letGo();
  bool held() const { return held_ != Held::No; }
  bool exclusive() const { return held_ == Held::Alone; }

  // Shared (or not held) to exclusive, waiting as `waiting` says; the shared
  // claim is let go while the exclusive one is awaited, so that two programs
  // awaiting it cannot wait for each other. Writes a new mark once taken.
  void makeExclusive(const ClaimWaiting& waiting);
  // Exclusive to shared: the door then lets the others in.
  void makeShared();

  // What this program knows of the set from now on: the file and its mark.
  void rememberTheSet();
  // False where the set may have been replaced since rememberTheSet: the
  // name holds another file, or the mark is another.
  bool setAsRemembered();
  // True where the mark remembered says that a change was cut short.
  bool changeCutShort();
  // True where the mark says the set has never been replaced since the file
  // was made.
  bool neverMarked();

 private:
  DataSetClaim(OsFile file, bool writable, bool made, const struct stat& opened)
      : file_(std::move(file)), writable_(writable), made_(made), opened_(opened) {}
  void reopen(bool exclusive);
  bool underItsName();
  std::uint64_t readMark();
  void writeMark(std::uint64_t mark);
  bool tryExclusive(off_t byte);

  OsFile file_;
  bool writable_ = false;
  // Made by this program: no program can have claimed it before.
  bool made_ = false;
  enum class Held { No, Shared, Alone } held_ = Held::No;
  struct stat opened_ {};  // the file open, as it was opened
  struct stat known_ {};
  std::uint64_t knownMark_ = 0;
};

// The words for a claim file that cannot serve, for a put-back's refusal and
// the other programs' notice.
std::string claimFileProblem(const ClaimFileUnusable& e);

}  // namespace rt
