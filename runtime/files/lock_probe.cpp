#include "runtime/files/lock_probe.h"

#include <cerrno>
#include <optional>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"

namespace rt {

bool meansNoRecordLocks(int err) {
  return err == ENOLCK || err == EINVAL || err == ENOSYS;
}

void requireRecordLocks(const std::vector<std::string>& files) {
  for (const std::string& name : files) {
    std::optional<OsFile> file;
    try {
      // Opened as a lock file is (no link followed, a regular file): the
      // probe only locks it, and its close lets the lock go.
      OsFile::LockFileOpen how;
      file = OsFile::openLockFile(name, how);
    } catch (const RuntimeError&) {
      // A file that cannot be read, or is no file at all, is the next one's
      // turn; the program's own first use of it gives the report that fits.
      continue;
    }
    if (!file) continue;  // missing: the same
    const int err = file->lockErrno(LockKind::Shared, 0, 0);
    file->close();
    // Refused (EAGAIN, EACCES) means another station holds it: locks work.
    if (meansNoRecordLocks(err)) throw RuntimeError(kNoRecordLocks, name);
    return;
  }
}

}  // namespace rt
