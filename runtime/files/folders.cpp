#include "runtime/files/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "runtime/errors/runtime_error.h"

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

void syncFolder(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool folderExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

void makeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) throwErrno(errno, path);
}

void renameFolder(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE keeps a folder of the same name, should one appear.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
    throwErrno(errno, to);
  syncFolder(parentOf(to));
}

void removeFolder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throwCode(ec, path);
}

std::vector<std::string> folderNamesIn(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
  }
  if (ec) throwCode(ec, path);
  return names;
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
