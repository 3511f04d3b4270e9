/*
 * Fills the table of system calls with the real ones and hands out one writable copy for the whole
 * process beside the constant original, which changes to the copy leave as it was.
 */
#include "runtime/files/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

namespace {
// openat and fcntl are variadic, so the table's fixed pointer types need these wrappers.
int openAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}
int lockCall(int fd, int command, struct flock* range) {
  return ::fcntl(fd, command, range);
}
int flagsCall(int fd, int command, int flags) {
  return ::fcntl(fd, command, flags);
}
ssize_t readFolder(int fd, void* buffer, size_t size) {
  return ::getdents64(fd, buffer, size);
}

// In the order of the fields of SystemCalls: fsync and close share a type, so swapping them would
// still compile.
const SystemCalls kReal{openAt,      ::pread,      ::pwrite,  ::ftruncate, ::fchmod,
                        ::fchown,    ::fsync,      ::close,   ::fstat,     ::fstatat,
                        ::faccessat, ::readlinkat, lockCall,  flagsCall,   ::renameat2,
                        ::linkat,    ::unlinkat,   ::mkdirat, readFolder};
}  // namespace

SystemCalls& systemCalls() {
  static SystemCalls calls = kReal;
  return calls;
}

const SystemCalls& realSystemCalls() {
  return kReal;
}

}  // namespace rt
