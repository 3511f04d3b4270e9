#include "support/failing_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace testing_support {

namespace {

struct Plan {
  Call call;
  int error;
  int passing;
  int made = 0;
  bool halfWritten = false;
};
Plan plan{Call::Open, 0, 0};

int endingAfter = -1;  // calls of any kind before the process ends; -1: never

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

int open(const char* path, int flags, mode_t mode) {
  return failsNow(Call::Open) ? failWith(plan.error) : real().open(path, flags, mode);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (plan.halfWritten) {
    plan.halfWritten = false;
    return failWith(plan.error);
  }
  if (!failsNow(Call::Pwrite)) return real().pwrite(fd, buffer, size, offset);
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
int fsync(int fd) {
  struct stat st {};
  const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  return failsNow(folder ? Call::FsyncOfFolder : Call::Fsync) ? failWith(plan.error)
                                                              : real().fsync(fd);
}
int close(int fd) {
  if (!failsNow(Call::Close)) return real().close(fd);
  real().close(fd);  // the descriptor is gone whatever close reports
  return failWith(plan.error);
}
int rename(const char* from, const char* to) {
  return failsNow(Call::Rename) ? failWith(plan.error) : real().rename(from, to);
}
int link(const char* from, const char* to) {
  return failsNow(Call::Link) ? failWith(plan.error) : real().link(from, to);
}
int unlink(const char* path) {
  return failsNow(Call::Unlink) ? failWith(plan.error) : real().unlink(path);
}

}  // namespace

FailingCall::FailingCall(Call call, int error, int passing) {
  plan = Plan{call, error, passing};
  rt::systemCalls() = {open, pwrite, ftruncate, fchmod, fsync, close, rename, link, unlink};
}

FailingCall::~FailingCall() {
  rt::systemCalls() = rt::realSystemCalls();
}

EndingCall::EndingCall(int passing) {
  plan = Plan{Call::Open, 0, -2};  // no call fails
  endingAfter = passing;
  rt::systemCalls() = {open, pwrite, ftruncate, fchmod, fsync, close, rename, link, unlink};
}

EndingCall::~EndingCall() {
  endingAfter = -1;
  rt::systemCalls() = rt::realSystemCalls();
}

int FailingCall::calls() const {
  return plan.made;
}

}  // namespace testing_support
