#include "runtime/files/rename_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/paths.h"

namespace rt {

namespace {

void syncFolderOf(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A link and an unlink, for file systems that know no RENAME_NOREPLACE: the
// file is never without a name, and link() refuses a name in use.
bool linkAndUnlink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throwErrno(errno, from);
  }
  if (::unlink(from.c_str()) != 0) throwErrno(errno, from);
  return true;
}

}  // namespace

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  bool renamed;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    renamed = true;
  } else if (errno == EEXIST) {
    return false;
  } else if (errno == EINVAL || errno == ENOSYS) {
    renamed = linkAndUnlink(from, to);
  } else {
    throwErrno(errno, from);
  }
  if (renamed) syncFolderOf(to);
  return renamed;
}

}  // namespace rt
