/*
 * Creates, lists, renames and deletes folders through handles on opened folders. The functions
 * that create, rename or delete split the path with lookUpName and act on the last name inside the
 * opened parent, so a parent renamed or swapped in between does not redirect them. entriesOf is
 * the one reader of folder contents, and both listing functions and the recursive removal build on
 * it. System call failures are turned into exceptions from errno, so errno has to be read before
 * another call can change it.
 */
#include "runtime/files/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

// The linux_dirent64 records that getdents64 fills its buffer with.
struct DirentHead {
  // The fields end at byte 19, where the name starts, but padding makes the struct 24 bytes.
  // Copying a whole head therefore also takes a few name bytes into the padding. It stays inside
  // the record, as the kernel rounds records up to multiples of 8: even "." needs 19 + 2 = 21
  // bytes and gets 24.
  ino64_t inode;
  off64_t next;
  unsigned short length;
  unsigned char type;
};

// Opens `folder` itself for reading its names.
int openForListing(const Folder& folder, const std::string& reportedName) {
  // A Folder may hold an O_PATH handle, which cannot be read. Opening "." through it gives a
  // readable descriptor for the same folder, with a read position of its own.
  const int fd = retryingInterrupted(
      [&] { return sys().openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, reportedName);
  return fd;
}

// Removes everything in `folder`, folders in it with what they hold.
void removeEverythingIn(const std::shared_ptr<const Folder>& folder,
                        const std::string& reportedName) {
  // entriesOf has read the whole folder and closed its listing before the first removal, so
  // deleting cannot disturb the reading. Each level of recursion keeps just one handle open.
  for (const FolderEntry& entry : entriesOf(folder, reportedName)) {
    if (entry.kind == EntryKind::Folder) {
      // With O_NOFOLLOW and O_DIRECTORY, a name that has become a link since the listing fails
      // here instead of leading the removal into another folder.
      const int fd = retryingInterrupted([&] {
        return sys().openat(folder->fd(), entry.name.c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
      });
      if (fd < 0) throwErrno(errno, reportedName);
      removeEverythingIn(std::make_shared<const Folder>(fd), reportedName);
    }
    // unlinkat removes a folder only with AT_REMOVEDIR, and only when empty, hence the recursion
    // first. A link was listed as Other, so the link goes and its target stays. A name already
    // gone counts as removed.
    const int flags = entry.kind == EntryKind::Folder ? AT_REMOVEDIR : 0;
    if (retryingInterrupted(
            [&] { return sys().unlinkat(folder->fd(), entry.name.c_str(), flags); }) != 0 &&
        errno != ENOENT)
      throwErrno(errno, reportedName);
  }
}

}  // namespace

std::vector<FolderEntry> entriesOf(const std::shared_ptr<const Folder>& folder,
                                   const std::string& reportedName) {
  const int fd = openForListing(*folder, reportedName);
  const Folder listing(fd);  // closed on every way out
  std::vector<FolderEntry> entries;
  alignas(DirentHead) char buffer[16384];
  for (;;) {
    // One call returns as many whole records as fit in the buffer. Zero bytes means the end of the
    // folder, so that is the only way out with a result.
    const ssize_t n =
        retryingInterrupted([&] { return sys().getdents64(fd, buffer, sizeof buffer); });
    if (n < 0) throwErrno(errno, reportedName);
    if (n == 0) return entries;
    for (ssize_t at = 0; at < n;) {
      DirentHead head;
      std::memcpy(&head, buffer + at, sizeof head);
      const char* name = buffer + at + offsetof(struct dirent64, d_name);
      // The step to the next record comes before the skip of "." and "..", as `continue` would
      // otherwise stay on the same record forever. `name` still points into the current one.
      at += head.length;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      FolderEntry entry{name,
                        head.type == DT_DIR   ? EntryKind::Folder
                        : head.type == DT_REG ? EntryKind::RegularFile
                                              : EntryKind::Other,
                        0};
      if (head.type == DT_UNKNOWN) {  // some file systems leave the type to a stat
        struct stat st;
        // The link itself is looked at, so a link to a folder stays Other and removeEverythingIn
        // does not enter it. If the stat fails, the kind also stays Other.
        if (retryingInterrupted(
                [&] { return sys().fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW); }) == 0) {
          if (S_ISDIR(st.st_mode)) entry.kind = EntryKind::Folder;
          if (S_ISREG(st.st_mode)) entry.kind = EntryKind::RegularFile;
        }
      }
      entries.push_back(std::move(entry));
    }
  }
}

// Follows a link at the end of the path. Any failure gives false, so a folder that cannot be
// reached looks the same as a missing one.
bool folderExists(const std::string& path) {
  struct stat st;
  return retryingInterrupted([&] { return sys().fstatat(AT_FDCWD, path.c_str(), &st, 0); }) == 0 &&
         S_ISDIR(st.st_mode);
}

// The last part is not followed, so a link already holding the name makes mkdirat fail with
// EEXIST, even one that leads nowhere. The process's umask takes its bits from 0777.
void makeFolder(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  if (retryingInterrupted(
          [&] { return sys().mkdirat(place.folder->fd(), place.name.c_str(), 0777); }) != 0)
    throwErrno(errno, path);
}

// A umask can only take bits away, so the folder never starts out with rights for group or others.
void makePrivateFolder(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  if (retryingInterrupted(
          [&] { return sys().mkdirat(place.folder->fd(), place.name.c_str(), 0700); }) != 0)
    throwErrno(errno, path);
}

FolderAccess folderAccess(const std::string& path) {
  struct stat st;
  if (retryingInterrupted([&] { return sys().fstatat(AT_FDCWD, path.c_str(), &st, 0); }) != 0)
    throwErrno(errno, path);
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 042750 becomes
  // 02750.
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

// An owner of -1 leaves the owner unchanged. A refused change of group is ignored and the mode is
// set all the same; only a failing chmod is reported.
void setFolderAccess(const std::string& path, const FolderAccess& access) {
  // The group first: giving a group may clear the set-group bit of the mode.
  [[maybe_unused]] int given = ::chown(path.c_str(), static_cast<uid_t>(-1), access.group);
  if (retryingInterrupted([&] { return ::chmod(path.c_str(), access.mode); }) != 0)
    throwErrno(errno, path);
}

namespace {

// For file systems that know no RENAME_NOREPLACE (FUSE, GlusterFS among them):
// the name is taken first by an empty folder of our own, which mkdir refuses
// where the name is in use and which rename may then replace, as it replaces
// only an empty folder.
void renameOverOwnPlaceholder(const PlacedName& source, const PlacedName& target,
                              const std::string& to) {
  if (retryingInterrupted(
          [&] { return sys().mkdirat(target.folder->fd(), target.name.c_str(), 0700); }) != 0)
    throwErrno(errno, to);
  // Without flags this is a plain rename, which replaces the placeholder only while it is empty.
  // If someone has put a file in it, both the rename and the removal below fail, and that file is
  // kept.
  if (retryingInterrupted([&] {
        return sys().renameat2(source.folder->fd(), source.name.c_str(), target.folder->fd(),
                               target.name.c_str(), 0);
      }) != 0) {
    // Saved first, as the cleanup may overwrite errno and the caller should learn why the rename
    // failed.
    const int err = errno;
    retryingInterrupted(
        [&] { return sys().unlinkat(target.folder->fd(), target.name.c_str(), AT_REMOVEDIR); });
    throwErrno(err, to);
  }
}

}  // namespace

void renameFolder(const std::string& from, const std::string& to) {
  const PlacedName source = lookUpName(from, from, false);
  const PlacedName target = lookUpName(to, to, false);
  // RENAME_NOREPLACE keeps a folder of the same name, should one appear.
  if (retryingInterrupted([&] {
        return sys().renameat2(source.folder->fd(), source.name.c_str(), target.folder->fd(),
                               target.name.c_str(), RENAME_NOREPLACE);
      }) != 0) {
    // Only these two errors lead to the placeholder; EEXIST, for one, is reported at once. EINVAL
    // also comes from moving a folder into itself, as "a" to "a/b": the second rename then fails
    // the same way and the placeholder is removed again.
    if (errno != EINVAL && errno != ENOSYS) throwErrno(errno, to);
    renameOverOwnPlaceholder(source, target, to);
  }
  syncFolderOf(target, to);
}

void syncFolder(const std::string& path) {
  OsFile folder = OsFile::openFolder(path);
  folder.syncToDisk();
  // Closed explicitly because close reports an error, while the destructor drops it.
  folder.close();
}

void removeFolder(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  const int fd = retryingInterrupted([&] {
    return sys().openat(place.folder->fd(), place.name.c_str(),
                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  });
  // Only a missing last name counts as done. A missing folder earlier in the path has already
  // thrown in lookUpName, and a link or a file in the name is an error here.
  if (fd < 0) {
    if (errno == ENOENT) return;
    throwErrno(errno, path);
  }
  removeEverythingIn(std::make_shared<const Folder>(fd), path);
  // The name is removed through its parent once the folder is empty. A file added since the
  // listing makes this fail with ENOTEMPTY, which is reported.
  if (retryingInterrupted([&] {
        return sys().unlinkat(place.folder->fd(), place.name.c_str(), AT_REMOVEDIR);
      }) != 0 &&
      errno != ENOENT)
    throwErrno(errno, path);
}

// A link to a folder is left out, as entriesOf gives it the kind Other.
std::vector<std::string> folderNamesIn(const std::string& path) {
  std::shared_ptr<const Folder> folder = lookUpFolder(path, path);
  std::vector<std::string> names;
  for (FolderEntry& entry : entriesOf(folder, path))
    if (entry.kind == EntryKind::Folder) names.push_back(std::move(entry.name));
  return names;
}

std::vector<FolderEntry> entriesIn(const std::string& path) {
  const std::shared_ptr<const Folder> folder = lookUpFolder(path, path);
  std::vector<FolderEntry> entries;
  for (FolderEntry& entry : entriesOf(folder, path)) {
    struct stat st;
    // entriesOf leaves every size at 0, so each name gets a stat, which also renews its kind. For
    // a link the size is the length of its target text.
    if (retryingInterrupted([&] {
          return sys().fstatat(folder->fd(), entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
        }) == 0) {
      entry.kind = S_ISREG(st.st_mode)   ? EntryKind::RegularFile
                   : S_ISDIR(st.st_mode) ? EntryKind::Folder
                                         : EntryKind::Other;
      entry.size = st.st_size;
    } else if (errno != ENOENT) {  // gone meanwhile: not there
      throwErrno(errno, path + "/" + entry.name);
    } else {
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Without AT_REMOVEDIR a folder is refused with an error, and a link is removed without touching
// its target.
bool removeFile(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  if (retryingInterrupted(
          [&] { return sys().unlinkat(place.folder->fd(), place.name.c_str(), 0); }) == 0)
    return true;
  if (errno == ENOENT) return false;
  throwErrno(errno, path);
}

bool removeFilesAndFolder(const std::string& path, const std::vector<std::string>& names) {
  const PlacedName place = lookUpName(path, path, false);
  // Unlike in removeFolder, a missing folder is an error. The names below are taken relative to
  // this descriptor, so they come out of the folder opened here even if its name changes
  // meanwhile.
  const int fd = retryingInterrupted([&] {
    return sys().openat(place.folder->fd(), place.name.c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  });
  if (fd < 0) throwErrno(errno, path);
  const Folder folder(fd);  // closed on every way out
  for (const std::string& name : names) {
    if (retryingInterrupted([&] { return sys().unlinkat(fd, name.c_str(), 0); }) != 0 &&
        errno != ENOENT)
      throwErrno(errno, path + "/" + name);
  }
  if (retryingInterrupted([&] {
        return sys().unlinkat(place.folder->fd(), place.name.c_str(), AT_REMOVEDIR);
      }) == 0)
    return true;
  // POSIX lets a system report a folder that is not empty with either error. The named files are
  // gone by then, even though the result is false.
  if (errno == ENOTEMPTY || errno == EEXIST) return false;
  throwErrno(errno, path);
}

// Works on the text alone and resolves no links: with "/data" as the current directory,
// "copies/../old/" becomes "/data/old". The length test below keeps "/" itself from becoming
// empty.
std::string absoluteFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) throwErrno(ec.value(), path);
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();  // "/data/." gives "/data/"
  return text;
}

}  // namespace rt
