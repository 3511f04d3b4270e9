#include "runtime/files/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void throwCode(const std::error_code& ec, const std::string& path) {
  throwErrno(ec.value(), path);
}

std::string parentOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Closes a folder read with readdir on every way out.
struct OpenFolder {
  DIR* dir;
  ~OpenFolder() {
    if (dir) ::closedir(dir);
  }
};

}  // namespace

bool folderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

void makeFolder(const std::string& path) {
  if (retryingInterrupted([&] { return ::mkdir(path.c_str(), 0777); }) != 0)
    throwErrno(errno, path);
}

void makePrivateFolder(const std::string& path) {
  if (retryingInterrupted([&] { return ::mkdir(path.c_str(), 0700); }) != 0)
    throwErrno(errno, path);
}

FolderAccess folderAccess(const std::string& path) {
  struct stat st;
  if (retryingInterrupted([&] { return ::stat(path.c_str(), &st); }) != 0) throwErrno(errno, path);
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

void setFolderAccess(const std::string& path, const FolderAccess& access) {
  // The group first: giving a group may clear the set-group bit of the mode.
  [[maybe_unused]] int given = ::chown(path.c_str(), static_cast<uid_t>(-1), access.group);
  if (retryingInterrupted([&] { return ::chmod(path.c_str(), access.mode); }) != 0)
    throwErrno(errno, path);
}

void renameFolder(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE keeps a folder of the same name, should one appear.
  if (retryingInterrupted([&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) != 0)
    throwErrno(errno, to);
  syncFolder(parentOf(to));
}

void syncFolder(const std::string& path) {
  const int fd = retryingInterrupted(
      [&] { return systemCalls().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, path);
  const int synced = retryingInterrupted([&] { return systemCalls().fsync(fd); });
  const int err = errno;
  systemCalls().close(fd);
  if (synced != 0 && err != EINVAL) throwErrno(err, path);
}

void removeFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throwCode(ec, path);
}

std::vector<std::string> folderNamesIn(const std::string& path) {
  std::vector<std::string> names;
  for (FolderEntry& entry : entriesIn(path))
    if (entry.kind == EntryKind::Folder) names.push_back(std::move(entry.name));
  return names;
}

std::vector<FolderEntry> entriesIn(const std::string& path) {
  OpenFolder folder{::opendir(path.c_str())};
  if (!folder.dir) throwErrno(errno, path);
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder.dir);
    if (!entry) {
      if (errno == EINTR) continue;
      if (errno != 0) throwErrno(errno, path);
      return entries;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    FolderEntry found{name, EntryKind::Other, 0};
    if (::fstatat(::dirfd(folder.dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISREG(st.st_mode)) found.kind = EntryKind::RegularFile;
      if (S_ISDIR(st.st_mode)) found.kind = EntryKind::Folder;
      found.size = st.st_size;
    } else if (errno != ENOENT) {  // gone meanwhile: not there
      throwErrno(errno, path + "/" + name);
    } else {
      continue;
    }
    entries.push_back(std::move(found));
  }
}

bool removeFile(const std::string& path) {
  if (retryingInterrupted([&] { return systemCalls().unlink(path.c_str()); }) == 0) return true;
  if (errno == ENOENT) return false;
  throwErrno(errno, path);
}

bool removeFilesAndFolder(const std::string& path, const std::vector<std::string>& names) {
  const int fd = retryingInterrupted(
      [&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); });
  if (fd < 0) throwErrno(errno, path);
  for (const std::string& name : names) {
    if (retryingInterrupted([&] { return ::unlinkat(fd, name.c_str(), 0); }) != 0 &&
        errno != ENOENT) {
      const int err = errno;
      ::close(fd);
      throwErrno(err, path + "/" + name);
    }
  }
  ::close(fd);
  if (retryingInterrupted([&] { return ::rmdir(path.c_str()); }) == 0) return true;
  if (errno == ENOTEMPTY || errno == EEXIST) return false;
  throwErrno(errno, path);
}

std::string absoluteFolder(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) throwCode(ec, path);
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();  // "/data/." gives "/data/"
  return text;
}

}  // namespace rt
