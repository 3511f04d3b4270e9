/*
 * Replaces the program's table of system calls with wrappers that can make one chosen call fail or
 * end the process at a chosen point. The wrappers ask failsNow and otherwise pass the call to the
 * real function. FailingCall and EndingCall set the shared plan and install the table, and their
 * destructors put the real one back. Since plan and table are globals, one such object should
 * exist at a time.
 */
#include "support/failing_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

namespace {

// `passing` is how many calls of the kind succeed before the failure, `made` how many have been
// counted so far. `halfWritten` remembers that a shortened write still owes its error.
struct Plan {
  Call call;
  int error;
  int passing;
  int made = 0;
  bool halfWritten = false;
};
Plan plan{Call::Open, 0, 0};

int endingAfter = -1;  // calls of any kind before the process ends; -1: never

// The countdown covers calls of every kind and comes first: from 2, two calls pass and the third
// ends the process before it is carried out. The plan counts its own kind alone and fails a single
// call: with `passing` 2 the third fails and the fourth succeeds again.
bool failsNow(Call call) {
  if (endingAfter >= 0 && endingAfter-- == 0) _exit(kEndedAtCall);
  if (plan.call != call) return false;
  return ++plan.made == plan.passing + 1;
}

int failWith(int error) {
  errno = error;
  return -1;
}

const rt::SystemCalls& real() {
  return rt::realSystemCalls();
}

int openat(int folder, const char* name, int flags, mode_t mode) {
  const Call call = (flags & O_PATH) ? Call::LookUp : Call::Open;
  return failsNow(call) ? failWith(plan.error) : real().openat(folder, name, flags, mode);
}
ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  return failsNow(Call::Pread) ? failWith(plan.error) : real().pread(fd, buffer, size, offset);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  // A failing write happens in two steps, like a disk that fills up: of 10 bytes, 5 are really
  // written and reported, and the next pwrite gets the error. That second call returns before
  // failsNow, so it is not counted.
  if (plan.halfWritten) {
    plan.halfWritten = false;
    return failWith(plan.error);
  }
  if (!failsNow(Call::Pwrite)) return real().pwrite(fd, buffer, size, offset);
  // One byte cannot be halved, and an interrupted write has written nothing, so these fail at
  // once.
  if (size < 2 || plan.error == EINTR) return failWith(plan.error);
  plan.halfWritten = true;
  return real().pwrite(fd, buffer, size / 2, offset);
}
int ftruncate(int fd, off_t length) {
  return failsNow(Call::Ftruncate) ? failWith(plan.error) : real().ftruncate(fd, length);
}
int fchmod(int fd, mode_t mode) {
  return failsNow(Call::Fchmod) ? failWith(plan.error) : real().fchmod(fd, mode);
}
int fchown(int fd, uid_t owner, gid_t group) {
  return failsNow(Call::Fchown) ? failWith(plan.error) : real().fchown(fd, owner, group);
}
int fsync(int fd) {
  struct stat st {};
  // Asks the real fstat, so that this look does not count as a planned Fstat call. If it fails,
  // the descriptor is treated as a file.
  const bool folder = real().fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  return failsNow(folder ? Call::FsyncOfFolder : Call::Fsync) ? failWith(plan.error)
                                                              : real().fsync(fd);
}
int close(int fd) {
  if (!failsNow(Call::Close)) return real().close(fd);
  real().close(fd);  // the descriptor is gone whatever close reports
  return failWith(plan.error);
}
int fstat(int fd, struct stat* status) {
  return failsNow(Call::Fstat) ? failWith(plan.error) : real().fstat(fd, status);
}
int fstatat(int folder, const char* name, struct stat* status, int flags) {
  return failsNow(Call::Fstatat) ? failWith(plan.error)
                                 : real().fstatat(folder, name, status, flags);
}
int faccessat(int folder, const char* name, int mode, int flags) {
  return failsNow(Call::Access) ? failWith(plan.error)
                                : real().faccessat(folder, name, mode, flags);
}
ssize_t readlinkat(int folder, const char* name, char* buffer, size_t size) {
  return failsNow(Call::Readlink) ? failWith(plan.error)
                                  : real().readlinkat(folder, name, buffer, size);
}
int lock(int fd, int command, struct flock* range) {
  return failsNow(Call::Lock) ? failWith(plan.error) : real().lock(fd, command, range);
}
int fcntlFlags(int fd, int command, int flags) {
  return failsNow(Call::Flags) ? failWith(plan.error) : real().fcntlFlags(fd, command, flags);
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  return failsNow(Call::Rename) ? failWith(plan.error)
                                : real().renameat2(fromFolder, from, toFolder, to, flags);
}
int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  return failsNow(Call::Link) ? failWith(plan.error)
                              : real().linkat(fromFolder, from, toFolder, to, flags);
}
int unlinkat(int folder, const char* name, int flags) {
  return failsNow(Call::Unlink) ? failWith(plan.error) : real().unlinkat(folder, name, flags);
}
int mkdirat(int folder, const char* name, mode_t mode) {
  return failsNow(Call::Mkdir) ? failWith(plan.error) : real().mkdirat(folder, name, mode);
}
ssize_t getdents64(int fd, void* buffer, size_t size) {
  return failsNow(Call::ReadFolder) ? failWith(plan.error) : real().getdents64(fd, buffer, size);
}

}  // namespace

FailingCall::FailingCall(Call call, int error, int passing) {
  // A fresh plan also clears the count and a pending half write left by an earlier test.
  plan = Plan{call, error, passing};
  // The order must be that of the table's members; functions with the same signature could be
  // swapped without an error from the compiler.
  rt::systemCalls() = {openat,    pread,  pwrite,   ftruncate, fchmod,     fchown, fsync,
                       close,     fstat,  fstatat,  faccessat, readlinkat, lock,   fcntlFlags,
                       renameat2, linkat, unlinkat, mkdirat,   getdents64};
}

FailingCall::~FailingCall() {
  rt::systemCalls() = rt::realSystemCalls();
}

EndingCall::EndingCall(int passing) {
  // The count starts at 0 and rises, so it cannot equal -2 + 1.
  plan = Plan{Call::Open, 0, -2};  // no call fails
  endingAfter = passing;
  rt::systemCalls() = {openat,    pread,  pwrite,   ftruncate, fchmod,     fchown, fsync,
                       close,     fstat,  fstatat,  faccessat, readlinkat, lock,   fcntlFlags,
                       renameat2, linkat, unlinkat, mkdirat,   getdents64};
}

EndingCall::~EndingCall() {
  // Without this, a FailingCall made later would go on with the countdown, as it does not set it
  // itself.
  endingAfter = -1;
  rt::systemCalls() = rt::realSystemCalls();
}

// Includes the failed call, so a result no greater than `passing` means that the failure was not
// reached.
int FailingCall::calls() const {
  return plan.made;
}

}  // namespace testing_support
