#include "runtime/changes/data_set_claim.h"

#include <csignal>
#include <ctime>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/lock_probe.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

constexpr off_t kDoor = 0;
constexpr off_t kClaim = 1;
constexpr double kClaimWaitSeconds = 0.05;

// The claim file is as open to the others as the data folder is to them: every
// user who may change the set may take the claim. A folder we cannot read the
// mode of gets the usual 0644.
mode_t claimFileMode() {
  try {
    return folderAccess(".").mode & 0666;
  } catch (const RuntimeError&) {
    return 0644;
  }
}

std::string octal(mode_t mode) {
  std::string text = "0000";
  for (size_t i = text.size(); i-- > 0; mode >>= 3) text[i] = static_cast<char>('0' + (mode & 7));
  return text;
}

double monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What stands under the claim file's name, in words, for a file that failed
// to open as the claim (with `code`): nothing is changed to find out.
std::string whatStandsThere(int code, bool exclusive) {
  struct stat st;
  if (retryingInterrupted([&] {
        return systemCalls().fstatat(AT_FDCWD, kDataSetClaimFile.c_str(), &st, AT_SYMLINK_NOFOLLOW);
      }) != 0) {
    if (errno == ENOENT) return "IT IS MISSING, AND THIS FOLDER DOES NOT LET YOU MAKE IT";
    return "IT CANNOT BE LOOKED AT (ERROR " + std::to_string(codeForErrno(errno)) + ")";
  }
  if (S_ISLNK(st.st_mode)) return "IT IS A SYMBOLIC LINK";
  if (S_ISDIR(st.st_mode)) return "IT IS A FOLDER";
  if (S_ISFIFO(st.st_mode)) return "IT IS A FIFO";
  if (!S_ISREG(st.st_mode)) return "IT IS NOT A REGULAR FILE";
  const std::string whose =
      "ITS MODE " + octal(st.st_mode & 07777) + " AND OWNER " + std::to_string(st.st_uid);
  if (code == kPathFileAccessError)
    return whose + (exclusive ? " KEEP YOU FROM WRITING IT" : " KEEP YOU FROM READING IT");
  return "IT CANNOT BE OPENED (ERROR " + std::to_string(code) + ")";
}

// Set by Ctrl-C while a put-back waits for the claim and may be given up.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void noteInterrupt(int) {
  interrupted = 1;
}

// Ctrl-C noted instead of ending the program, for the length of a wait.
class InterruptNoted {
 public:
  explicit InterruptNoted(bool on) : on_(on) {
    if (!on_) return;
    interrupted = 0;
    struct sigaction noted {};
    noted.sa_handler = noteInterrupt;
    sigemptyset(&noted.sa_mask);
    ::sigaction(SIGINT, &noted, &before_);
  }
  ~InterruptNoted() {
    if (on_) ::sigaction(SIGINT, &before_, nullptr);
  }
  InterruptNoted(const InterruptNoted&) = delete;
  InterruptNoted& operator=(const InterruptNoted&) = delete;
  bool noted() const { return on_ && interrupted != 0; }

 private:
  bool on_;
  struct sigaction before_ {};
};

void pause() {
  const timespec step{0, static_cast<long>(kClaimWaitSeconds * 1e9)};
  ::nanosleep(&step, nullptr);  // a Ctrl-C cuts it short, as it should
}

// Programs that found no claim file read or change the set unclaimed, a step
// at a time, each over in far less than this; they find the set replaced at
// their next reply.
void pauseForStepsUnderWay() {
  const timespec grace{0, 500'000'000};
  ::nanosleep(&grace, nullptr);
}

}  // namespace

std::string claimFileProblem(const ClaimFileUnusable& e) {
  return "THE CLAIM FILE " + kDataSetClaimFile + " CANNOT SERVE: " + e.why();
}

std::optional<DataSetClaim> DataSetClaim::open(bool exclusive) {
  OsFile::LockFileOpen how;
  how.make = how.mustWrite = exclusive;
  if (exclusive) how.mode = claimFileMode();
  try {
    std::optional<OsFile> file = OsFile::openLockFile(kDataSetClaimFile, how);
    if (!file) return std::nullopt;
    return DataSetClaim(std::move(*file), how.writable, how.made, how.status);
  } catch (const RuntimeError& e) {
    if (e.code() != kPathFileAccessError || dynamic_cast<const StaleFileError*>(&e)) throw;
    throw ClaimFileUnusable(whatStandsThere(e.code(), exclusive));
  }
}

void DataSetClaim::reopen(bool exclusive) {
  std::optional<DataSetClaim> again = open(exclusive);
  if (!again) throw ClaimFileUnusable("IT WAS REMOVED");
  *this = std::move(*again);
}

bool DataSetClaim::underItsName() {
  struct stat named;
  return retryingInterrupted([&] {
           return systemCalls().fstatat(AT_FDCWD, kDataSetClaimFile.c_str(), &named,
                                        AT_SYMLINK_NOFOLLOW);
         }) == 0 &&
         named.st_ino == opened_.st_ino && named.st_dev == opened_.st_dev;
}

void DataSetClaim::takeShared(bool throughTheDoor) {
  for (;;) {
    const off_t from = throughTheDoor ? kDoor : kClaim;
    const int err = file_.lockErrno(LockKind::Shared, from, kClaim + 1 - from);
    if (meansNoRecordLocks(err)) throw RuntimeError(kNoRecordLocks, kDataSetClaimFile);
    if (err == EAGAIN || err == EACCES) throw RuntimeError(kFileInUse, kDataSetClaimFile);
    if (err != 0) throwErrno(err, kDataSetClaimFile);
    if (throughTheDoor) file_.unlock(kDoor, 1);
    held_ = Held::Shared;
    if (underItsName()) return;
    letGo();
    reopen(false);
  }
}

void DataSetClaim::letGo() {
  if (held_ == Held::No) return;
  file_.unlock(kDoor, 2);
  held_ = Held::No;
}

bool DataSetClaim::tryExclusive(off_t byte) {
  return file_.tryLock(LockKind::Exclusive, byte, 1);
}

void DataSetClaim::makeExclusive(const ClaimWaiting& waiting) {
  if (held_ == Held::Alone) return;
  letGo();
  if (!writable_) reopen(true);
  InterruptNoted interrupt(waiting.giveUpAtInterrupt);
  const double start = monotonicNow();
  bool toldDoor = false, toldClaim = false;
  auto waitOrGiveUp = [&](bool& told, const std::string& what) {
    if (!told && waiting.tell) waiting.tell(what);
    told = true;
    if (interrupt.noted() ||
        (waiting.giveUpAfterSeconds && monotonicNow() - start >= *waiting.giveUpAfterSeconds)) {
      file_.unlock(kDoor, 2);
      throw ClaimWaitGivenUp();
    }
    pause();
  };
  bool toldFiles = false;
  for (;;) {
    while (!tryExclusive(kDoor))
      waitOrGiveUp(toldDoor, "ANOTHER STATION IS PUTTING BACK A COPY OR MAKING A NEW DATA SET.");
    while (!tryExclusive(kClaim))
      waitOrGiveUp(toldClaim, "PROGRAMS AT OTHER STATIONS ARE READING OR CHANGING THE DATA SET.");
    if (!underItsName()) {
      file_.unlock(kDoor, 2);  // removed or replaced meanwhile: the file under the name
      reopen(true);
      continue;
    }
    if (!waiting.filesFree || waiting.filesFree()) break;
    file_.unlock(kClaim, 1);  // the door kept: the program holding the file goes on
    waitOrGiveUp(toldFiles, "A PROGRAM AT ANOTHER STATION HOLDS A FILE OF THE DATA SET.");
  }
  held_ = Held::Alone;
  if (made_ && waiting.setInPlace) pauseForStepsUnderWay();
  const std::uint64_t mark = readMark();
  writeMark(mark + (mark % 2 == 0 ? 1 : 2));  // odd: a change under way
}

void DataSetClaim::makeShared() {
  if (held_ != Held::Alone) return;
  const std::uint64_t mark = readMark();
  writeMark(mark + (mark % 2 != 0 ? 1 : 2));  // even again, and new: the change is over
  // Ours alone, the claim turns shared at once; the door then lets others in.
  if (!file_.tryLock(LockKind::Shared, kClaim, 1))
    throw RuntimeError(kFileInUse, kDataSetClaimFile);
  file_.unlock(kDoor, 1);
  held_ = Held::Shared;
}

std::uint64_t DataSetClaim::readMark() {
  std::uint64_t mark = 0;
  file_.readAt(&mark, sizeof mark, 0);  // a new file, still empty, has mark 0
  return mark;
}

void DataSetClaim::writeMark(std::uint64_t mark) {
  file_.writeAt(&mark, sizeof mark, 0);
}

bool DataSetClaim::neverMarked() {
  return knownMark_ == 0;
}

bool DataSetClaim::changeCutShort() {
  return knownMark_ % 2 != 0;
}

void DataSetClaim::rememberTheSet() {
  known_ = opened_;
  knownMark_ = readMark();
}

bool DataSetClaim::setAsRemembered() {
  // The file open is the one under the name (takeShared): the same as
  // remembered, with the same mark.
  return opened_.st_ino == known_.st_ino && opened_.st_dev == known_.st_dev &&
         readMark() == knownMark_;
}

}  // namespace rt
