#pragma once
// Makes the file layer's system calls fail on demand: a test names the call,
// how many of its calls pass first, and the errno of the one that fails; the
// calls after it work again. Everything else reaches the real system.

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "runtime/files/system_calls.h"

namespace testing_support {

enum class Call {
  Open,    // an open of a file or folder to use it
  LookUp,  // an open of a name on the way (O_PATH), to look at it
  Pread,
  Pwrite,
  Ftruncate,
  Fchmod,
  Fchown,
  Fsync,
  FsyncOfFolder,
  Close,
  Fstat,
  Fstatat,
  Access,
  Readlink,
  Lock,
  Flags,
  Rename,
  Link,
  Unlink,
  Mkdir,
  ReadFolder
};

// One call fails with `error` after `passing` calls of its kind went through.
// A pwrite that fails first writes half of what it was given, as a disk that
// fills mid-write does, and the next pwrite fails with `error`.
class FailingCall {
 public:
  FailingCall(Call call, int error, int passing = 0);
  ~FailingCall();
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;
  // How many calls of that kind were made.
  int calls() const;
};

// The process ends at once, as a kill ends it, at the file layer's call that
// comes after `passing` calls of any kind went through, before that call is
// made: for a child process that stands for a program killed there. Its exit
// status is kEndedAtCall.
class EndingCall {
 public:
  explicit EndingCall(int passing);
  ~EndingCall();
  EndingCall(const EndingCall&) = delete;
  EndingCall& operator=(const EndingCall&) = delete;
};
inline constexpr int kEndedAtCall = 77;

}  // namespace testing_support
