// Preloaded into a program (LD_PRELOAD) to stand for a file system without
// record locks: every fcntl lock call fails with the errno named by
// JOBSHARE_LOCK_ERRNO (ENOLCK, EINVAL or ENOSYS); every other fcntl call goes
// through unchanged.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int lockErrno() {
  const char* name = std::getenv("JOBSHARE_LOCK_ERRNO");
  if (name == nullptr) return 0;
  if (std::strcmp(name, "ENOLCK") == 0) return ENOLCK;
  if (std::strcmp(name, "EINVAL") == 0) return EINVAL;
  if (std::strcmp(name, "ENOSYS") == 0) return ENOSYS;
  return 0;
}

bool isLockCommand(int cmd) {
  return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK || cmd == F_OFD_SETLK ||
         cmd == F_OFD_SETLKW || cmd == F_OFD_GETLK;
}

using Fcntl = int (*)(int, int, ...);

int forward(int fd, int cmd, void* arg) {
  if (isLockCommand(cmd) && lockErrno() != 0) {
    errno = lockErrno();
    return -1;
  }
  auto real = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
  return real(fd, cmd, arg);
}

}  // namespace

// Every fcntl command takes at most one argument, an int or a pointer, which
// the calling convention passes in the same register.
extern "C" int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  return forward(fd, cmd, arg);
}

// The same call under its large-file name, which a build may use instead.
extern "C" int fcntl64(int fd, int cmd, ...) __attribute__((alias("fcntl")));
