#pragma once
// The system calls through which the file layer changes files, in one table so
// that a test can make any of them fail (a full disk, an interrupted call, a
// close that reports lost data) where a real system rarely obliges on demand.
// The programs never change the table.

#include <sys/types.h>

#include <cerrno>

namespace rt {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t size, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fchmod)(int fd, mode_t mode);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
};

// The table in use: the real calls unless a test put others in.
SystemCalls& systemCalls();
// The real calls, for a test to put back or to forward to.
const SystemCalls& realSystemCalls();

// Makes `call` again for as long as a signal interrupts it (EINTR); gives what
// the last try gave, errno set as it left it.
template <class Call>
auto retryingInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace rt
