#include "runtime/changes/data_set_claim.h"

#include "runtime/changes/set_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"

namespace rt {

namespace {

constexpr off_t kDoor = 0;
constexpr off_t kClaim = 1;

std::optional<DataSetClaim>& theRunsClaim() {
  static std::optional<DataSetClaim> claim;
  return claim;
}

// The claim file is as open to the others as the data folder is to them.
mode_t claimFileMode() {
  try {
    return folderAccess(".").mode & 0666;
  } catch (const RuntimeError&) {
    return 0644;
  }
}

void lockOrWait(OsFile& file, LockKind kind, off_t start, off_t length) {
  if (!file.tryLock(kind, start, length)) throw RuntimeError(kFileInUse, kDataSetClaimFile);
}

}  // namespace

std::optional<DataSetClaim> DataSetClaim::takeShared() {
  std::optional<OsFile> file = OsFile::openLockFile(kDataSetClaimFile, false, 0);
  if (!file) return std::nullopt;
  DataSetClaim claim(std::move(*file));
  trapped([&] { lockOrWait(claim.file_, LockKind::Shared, kDoor, 2); });
  claim.file_.unlock(kDoor, 1);
  return claim;
}

std::optional<DataSetClaim> DataSetClaim::takeExclusive() {
  std::optional<OsFile> file = OsFile::openLockFile(kDataSetClaimFile, true, claimFileMode());
  if (!file) return std::nullopt;
  DataSetClaim claim(std::move(*file));
  claim.makeExclusive();
  return claim;
}

void DataSetClaim::makeExclusive() {
  if (exclusive_) return;
  file_.unlock(kClaim, 1);
  trapped([&] { lockOrWait(file_, LockKind::Exclusive, kDoor, 1); });
  trapped([&] { lockOrWait(file_, LockKind::Exclusive, kClaim, 1); });
  exclusive_ = true;
}

void DataSetClaim::makeShared() {
  if (!exclusive_) return;
  // Ours alone, the claim turns shared at once; the door then lets others in.
  lockOrWait(file_, LockKind::Shared, kClaim, 1);
  file_.unlock(kDoor, 1);
  exclusive_ = false;
}

void holdSharedClaimForTheRun() {
  if (!theRunsClaim()) theRunsClaim() = DataSetClaim::takeShared();
}

DataSetClaim* claimOfTheRun() {
  return theRunsClaim() ? &*theRunsClaim() : nullptr;
}

void finishInterruptedPutBack() {
  if (!replacementInterrupted()) return;
  ExclusiveClaim alone;
  finishInterruptedReplacement();  // where another program has not by now
}

void claimDataSetForTheRun() {
  holdSharedClaimForTheRun();
  finishInterruptedPutBack();
}

ExclusiveClaim::ExclusiveClaim() {
  if (DataSetClaim* run = claimOfTheRun())
    run->makeExclusive();
  else
    own_ = DataSetClaim::takeExclusive();
}

ExclusiveClaim::~ExclusiveClaim() {
  if (own_) return;  // let go with the object
  if (DataSetClaim* run = claimOfTheRun()) {
    try {
      run->makeShared();
    } catch (const RuntimeError&) {
      // Cannot be refused: no other program holds any of the claim meanwhile.
    }
  }
}

}  // namespace rt
