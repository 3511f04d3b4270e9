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
  ino64_t inode;
  off64_t next;
  unsigned short length;
  unsigned char type;
};

// Opens `folder` itself for reading its names.
int openForListing(const Folder& folder, const std::string& reportedName) {
  const int fd = retryingInterrupted(
      [&] { return sys().openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, reportedName);
  return fd;
}

// Removes everything in `folder`, folders in it with what they hold.
void removeEverythingIn(const std::shared_ptr<const Folder>& folder,
                        const std::string& reportedName) {
  for (const FolderEntry& entry : entriesOf(folder, reportedName)) {
    if (entry.isFolder) {
      const int fd = retryingInterrupted([&] {
        return sys().openat(folder->fd(), entry.name.c_str(),
                            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
      });
      if (fd < 0) throwErrno(errno, reportedName);
      removeEverythingIn(std::make_shared<const Folder>(fd), reportedName);
    }
    const int flags = entry.isFolder ? AT_REMOVEDIR : 0;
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
    const ssize_t n =
        retryingInterrupted([&] { return sys().getdents64(fd, buffer, sizeof buffer); });
    if (n < 0) throwErrno(errno, reportedName);
    if (n == 0) return entries;
    for (ssize_t at = 0; at < n;) {
      DirentHead head;
      std::memcpy(&head, buffer + at, sizeof head);
      const char* name = buffer + at + offsetof(struct dirent64, d_name);
      at += head.length;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      FolderEntry entry{name, head.type == DT_DIR};
      if (head.type == DT_UNKNOWN) {  // some file systems leave the type to a stat
        struct stat st;
        entry.isFolder = retryingInterrupted([&] {
                           return sys().fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW);
                         }) == 0 &&
                         S_ISDIR(st.st_mode);
      }
      entries.push_back(std::move(entry));
    }
  }
}

bool folderExists(const std::string& path) {
  struct stat st;
  return retryingInterrupted([&] { return sys().fstatat(AT_FDCWD, path.c_str(), &st, 0); }) == 0 &&
         S_ISDIR(st.st_mode);
}

void makeFolder(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  if (retryingInterrupted(
          [&] { return sys().mkdirat(place.folder->fd(), place.name.c_str(), 0777); }) != 0)
    throwErrno(errno, path);
}

void renameFolder(const std::string& from, const std::string& to) {
  const PlacedName source = lookUpName(from, from, false);
  const PlacedName target = lookUpName(to, to, false);
  // RENAME_NOREPLACE keeps a folder of the same name, should one appear.
  if (retryingInterrupted([&] {
        return sys().renameat2(source.folder->fd(), source.name.c_str(), target.folder->fd(),
                               target.name.c_str(), RENAME_NOREPLACE);
      }) != 0)
    throwErrno(errno, to);
  syncFolderOf(target, to);
}

void removeFolder(const std::string& path) {
  const PlacedName place = lookUpName(path, path, false);
  const int fd = retryingInterrupted([&] {
    return sys().openat(place.folder->fd(), place.name.c_str(),
                        O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  });
  if (fd < 0) {
    if (errno == ENOENT) return;
    throwErrno(errno, path);
  }
  removeEverythingIn(std::make_shared<const Folder>(fd), path);
  if (retryingInterrupted([&] {
        return sys().unlinkat(place.folder->fd(), place.name.c_str(), AT_REMOVEDIR);
      }) != 0 &&
      errno != ENOENT)
    throwErrno(errno, path);
}

std::vector<std::string> folderNamesIn(const std::string& path) {
  std::shared_ptr<const Folder> folder = lookUpFolder(path, path);
  std::vector<std::string> names;
  for (const FolderEntry& entry : entriesOf(folder, path)) {
    struct stat st;
    // A link to a folder is listed as one: opening what is in it keeps the link rule.
    const bool isFolder =
        entry.isFolder || (retryingInterrupted([&] {
                             return sys().fstatat(folder->fd(), entry.name.c_str(), &st, 0);
                           }) == 0 &&
                           S_ISDIR(st.st_mode));
    if (isFolder) names.push_back(entry.name);
  }
  return names;
}

std::string absoluteFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) throwErrno(ec.value(), path);
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();  // "/data/." gives "/data/"
  return text;
}

}  // namespace rt
