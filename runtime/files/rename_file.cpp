#include "runtime/files/rename_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/name_lookup.h"
#include "runtime/files/os_file.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

// A link and an unlink, for file systems that know no RENAME_NOREPLACE: the
// file is never without a name, and link() refuses a name in use.
bool linkAndUnlink(const PlacedName& from, const PlacedName& to, const std::string& reported) {
  if (retryingInterrupted([&] {
        return sys().linkat(from.folder->fd(), from.name.c_str(), to.folder->fd(), to.name.c_str(),
                            0);
      }) != 0) {
    if (errno == EEXIST) return false;
    throwErrno(errno, reported);
  }
  if (retryingInterrupted(
          [&] { return sys().unlinkat(from.folder->fd(), from.name.c_str(), 0); }) != 0)
    throwErrno(errno, reported);
  return true;
}

}  // namespace

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
  // The names themselves, links included: a link is renamed as a link.
  const PlacedName source = lookUpName(from, from, false);
  const PlacedName target = lookUpName(to, to, false);
  if (retryingInterrupted([&] {
        return sys().renameat2(source.folder->fd(), source.name.c_str(), target.folder->fd(),
                               target.name.c_str(), RENAME_NOREPLACE);
      }) != 0) {
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) throwErrno(errno, from);
    if (!linkAndUnlink(source, target, from)) return false;
  }
  syncFolderOf(target, to);
  return true;
}

}  // namespace rt
