#pragma once
// Every system call of the file layer, in one table so that a test can make
// any of them fail (a full disk, an interrupted call, an I/O error reading a
// folder, a close that reports lost data) where a real system rarely obliges
// on demand. The programs never change the table.
//
// Names are looked up in a folder opened before (the *at calls), so that a
// folder swapped for a link after the lookup cannot lead a call elsewhere
// (name_lookup.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

namespace rt {

struct SystemCalls {
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  ssize_t (*pread)(int fd, void* buffer, size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* buffer, size_t size, off_t offset);
  int (*ftruncate)(int fd, off_t length);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* status);
  int (*fstatat)(int folder, const char* name, struct stat* status, int flags);
  int (*faccessat)(int folder, const char* name, int mode, int flags);
  ssize_t (*readlinkat)(int folder, const char* name, char* buffer, size_t size);
  // fcntl with a struct flock: the record-lock commands.
  int (*lock)(int fd, int command, struct flock* range);
  int (*fcntlFlags)(int fd, int command, int flags);
  int (*renameat2)(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
  int (*linkat)(int fromFolder, const char* from, int toFolder, const char* to, int flags);
  int (*unlinkat)(int folder, const char* name, int flags);
  int (*mkdirat)(int folder, const char* name, mode_t mode);
  // The entries of an open folder (linux_dirent64 records), as readdir reads them.
  ssize_t (*getdents64)(int fd, void* buffer, size_t size);
};

// The table in use: the real calls unless a test put others in.
SystemCalls& systemCalls();
// The real calls, for a test to put back or to forward to.
const SystemCalls& realSystemCalls();

// Makes `call` again for as long as a signal interrupts it (EINTR); gives what
// the last try gave, errno set as it left it. Every call of the file layer but
// close goes through it (after an interrupted close the descriptor is gone).
template <class Call>
auto retryingInterrupted(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

}  // namespace rt
