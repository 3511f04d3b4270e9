#include "runtime/files/lock_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors/runtime_error.h"

namespace rt {

bool meansNoRecordLocks(int err) {
  return err == ENOLCK || err == EINVAL || err == ENOSYS;
}

void requireRecordLocks(const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // A file that is missing or cannot be read is the next one's turn; the
    // program's own first use of it gives the report that fits.
    if (fd < 0) continue;
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    int result;
    do {
      result = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (result != 0 && errno == EINTR);
    const int err = result == 0 ? 0 : errno;
    if (result == 0) {
      fl.l_type = F_UNLCK;
      ::fcntl(fd, F_OFD_SETLK, &fl);
    }
    ::close(fd);
    // Refused (EAGAIN, EACCES) means another station holds it: locks work.
    if (meansNoRecordLocks(err)) throw RuntimeError(kNoRecordLocks, name);
    return;
  }
}

}  // namespace rt
