/*
 * Plays the other station with a forked child that opens the file itself and takes the lock. One
 * pipe carries its one-letter reports, the other the orders from letGo; the constructor waits for
 * the first report, so the lock is in place when it returns.
 */
#include "support/held_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

bool takeLock(int fd, LockStyle style, short type, off_t start, off_t length) {
  // Cleared first because locks of an open file description require l_pid to be 0. Neither command
  // waits for a conflicting lock.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return fcntl(fd, style == LockStyle::Classic ? F_SETLK : F_OFD_SETLK, &lock) == 0;
}

HeldLock::HeldLock(const std::filesystem::path& file, LockStyle style, short type, off_t start,
                   off_t length) {
  int ready[2], order[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  if (pipe2(order, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(ready[0]);
    close(order[1]);
    const int fd = open(file.c_str(), O_RDWR);
    if (fd < 0 || !takeLock(fd, style, type, start, length)) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    char how = 0;
    // The child closed its copy of the writing end, so it also exits here when the parent ends
    // without an order.
    if (read(order[0], &how, 1) != 1 || how == 'e') _exit(0);
    if (how == 'u') {
      if (!takeLock(fd, style, F_UNLCK, start, length)) _exit(1);
    } else {
      close(fd);
    }
    if (write(ready[1], "D", 1) != 1) _exit(1);
    for (;;) pause();  // alive, so that only the unlock or the close let go
  }
  close(ready[1]);
  close(order[0]);
  ready_ = ready[0];
  order_ = order[1];
  char c = 0;
  // A child that failed has exited, so the read meets the end of the pipe; release() then makes
  // held() false.
  if (read(ready_, &c, 1) != 1 || c != 'L') release();
}

void HeldLock::release() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    // Waiting for the death guarantees that the kernel has dropped the lock.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  for (int* fd : {&ready_, &order_})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

bool HeldLock::letGo(LetGo how) {
  if (pid_ <= 0) return false;
  if (how == LetGo::Kill) {
    release();
    return true;
  }
  if (how == LetGo::Exit) {
    const bool told = write(order_, "e", 1) == 1;
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    release();
    return told;
  }
  char c = 0;
  return write(order_, how == LetGo::Unlock ? "u" : "c", 1) == 1 && read(ready_, &c, 1) == 1 &&
         c == 'D' && kill(pid_, 0) == 0;
}

}  // namespace testing_support
