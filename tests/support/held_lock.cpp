#include "support/held_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

bool takeLock(int fd, LockStyle style, short type, off_t start, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, style == LockStyle::Classic ? F_SETLK : F_OFD_SETLK, &lock) == 0;
}

HeldLock::HeldLock(const std::filesystem::path& file, LockStyle style, short type, off_t start,
                   off_t length) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    const int fd = open(file.c_str(), O_RDWR);
    if (fd < 0 || !takeLock(fd, style, type, start, length)) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    for (;;) pause();  // the lock goes with the process
  }
  close(ready[1]);
  char c = 0;
  const bool isHeld = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  if (!isHeld) release();
}

void HeldLock::release() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace testing_support
