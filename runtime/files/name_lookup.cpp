/*
 * Resolves paths one part at a time in user code, so that each symbolic link can be checked before
 * it is followed. walk does the work for both public lookups: it keeps an open handle on the
 * folder reached so far and a queue of parts still to go, and a link's target is put at the front
 * of that queue. A link passes only if its owner satisfies requireAllowed, which relies on the
 * same trusted owners as the folder checks. The result is an opened folder with a name in it,
 * ready for the *at calls.
 */
#include "runtime/files/name_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>

#include "runtime/errors/runtime_error.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

SystemCalls& sys() {
  return systemCalls();
}

// Empty parts and "." are dropped, so "a//b/./c/" gives a, b, c, while "" and "/" give nothing.
// ".." is kept, because where it leads depends on the folder actually reached.
std::deque<std::string> partsOf(std::string_view path) {
  std::deque<std::string> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

std::shared_ptr<const Folder> rootFolder(const std::string& reportedName) {
  const int fd = retryingInterrupted(
      [&] { return sys().openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC, 0); });
  if (fd < 0) throwErrno(errno, reportedName);
  return std::make_shared<Folder>(fd);
}

// With an empty name and AT_EMPTY_PATH this describes `fd` itself, so no name is looked up a
// second time.
struct stat statusOf(int fd, const char* name, int flags, const std::string& reportedName) {
  struct stat st;
  if (retryingInterrupted([&] { return sys().fstatat(fd, name, &st, flags); }) != 0)
    throwErrno(errno, reportedName);
  return st;
}

// The rule: a link is followed when it is ours, or its folder's owner's where
// that owner is one we trust with folders.
void requireAllowed(const struct stat& link, const Folder& folder,
                    const std::string& reportedName) {
  if (link.st_uid == ::geteuid()) return;
  // `folder` must be the one holding the link. If user 1001 runs the program and the link is
  // 1002's, it passes only where 1002 owns this folder and also the current directory; in a folder
  // of 1003 it is refused.
  const struct stat holder = statusOf(folder.fd(), "", AT_EMPTY_PATH, reportedName);
  if (link.st_uid == holder.st_uid && isTrustedFolderOwner(holder.st_uid)) return;
  throw RuntimeError(kPathFileAccessError, reportedName, "ANOTHER USER'S LINK");
}

// What the link opened as `fd` (O_PATH) holds: that very link, whatever has
// its name now.
std::string targetOf(int fd, const std::string& reportedName) {
  char target[PATH_MAX];
  const ssize_t n =
      retryingInterrupted([&] { return sys().readlinkat(fd, "", target, sizeof target); });
  if (n < 0) throwErrno(errno, reportedName);
  if (n == 0) throwErrno(ENOENT, reportedName);
  // readlinkat cuts a long target without saying so and adds no end mark. A full buffer may thus
  // be a cut one and is refused, which leaves PATH_MAX - 1 bytes as the longest target taken.
  if (static_cast<size_t>(n) == sizeof target) throwErrno(ENAMETOOLONG, reportedName);
  return std::string(target, static_cast<size_t>(n));
}

// Walks `path` part by part; the last part stays a name unless `wholeIsFolder`.
PlacedName walk(const std::string& path, const std::string& reportedName, bool wholeIsFolder,
                bool followLast) {
  const bool absolute = path.starts_with('/');
  std::shared_ptr<const Folder> folder =
      absolute ? rootFolder(reportedName) : std::make_shared<Folder>();
  std::string text = absolute ? "/" : "";
  std::deque<std::string> parts = partsOf(path);
  int links = 0;
  // For "a/l/f" with l a link to "../b", the queue after l is "..", "b", "f" and the folder is
  // still a. The walk ends with the name f in b, and the text "a/../b/f".
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty() && !wholeIsFolder;
    // Returned unopened, so the caller's own call has to deal with a name that is missing or is a
    // link.
    if (last && !followLast) return {folder, part, text + part};
    // O_PATH with O_NOFOLLOW opens a link itself, so the owner check and the reading of the target
    // concern the same link even if the name is replaced.
    const int fd = retryingInterrupted([&] {
      return sys().openat(folder->fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0);
    });
    if (fd < 0) {
      if (last && errno == ENOENT) return {folder, part, text + part};
      throwErrno(errno, reportedName);
    }
    auto opened = std::make_shared<const Folder>(fd);
    const struct stat st = statusOf(fd, "", AT_EMPTY_PATH, reportedName);
    if (S_ISLNK(st.st_mode)) {
      // Counted over the whole lookup, so links that point at each other end in ELOOP at the 41st.
      if (++links > kMostLinksFollowed) throwErrno(ELOOP, reportedName);
      requireAllowed(st, *folder, reportedName);
      const std::string target = targetOf(fd, reportedName);
      std::deque<std::string> more = partsOf(target);
      parts.insert(parts.begin(), more.begin(), more.end());
      // A relative target goes on from the folder holding the link, which is still `folder`; only
      // an absolute one starts over at the root.
      if (target.starts_with('/')) {
        folder = rootFolder(reportedName);
        text = "/";
      }
      if (parts.empty() && !wholeIsFolder) return {folder, ".", text};  // a link to "/"
      continue;
    }
    if (last) return {folder, part, text + part};
    if (!S_ISDIR(st.st_mode)) throwErrno(ENOTDIR, reportedName);
    folder = std::move(opened);
    text += part + "/";
  }
  // Reached when the whole path is a folder, or when it has no parts, as with "." or "/". The
  // folder is then the place itself, under the name ".".
  return {folder, ".", text.empty() ? "." : text};
}

}  // namespace

// The current directory is looked at on each call, so a change of directory changes the answer. If
// it cannot be read, only the user and root count.
bool isTrustedOwner(uid_t owner) {
  if (owner == ::geteuid() || owner == 0) return true;
  struct stat dataFolder;
  return retryingInterrupted([&] { return sys().fstatat(AT_FDCWD, ".", &dataFolder, 0); }) == 0 &&
         owner == dataFolder.st_uid;
}

bool isTrustedFolderOwner(uid_t owner) {
  return isTrustedOwner(owner);
}

bool isTrustedFolder(const std::string& path) {
  try {
    const PlacedName place = lookUpName(path, path, false);
    struct stat st;
    return retryingInterrupted([&] {
             return sys().fstatat(place.folder->fd(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
           }) == 0 &&
           S_ISDIR(st.st_mode) && isTrustedFolderOwner(st.st_uid);
  } catch (const RuntimeError&) {
    return false;  // a way there the link rule refuses: no folder to trust
  }
}

// Checks the opened handle, not a path, so the answer applies to the very folder the caller goes
// on to use.
void requireTrustedFolder(const Folder& folder, const std::string& reportedName) {
  const struct stat st = statusOf(folder.fd(), "", AT_EMPTY_PATH, reportedName);
  if (!isTrustedFolderOwner(st.st_uid))
    throw RuntimeError(kPathFileAccessError, reportedName, "A FOLDER OF ANOTHER USER");
}

Folder::~Folder() {
  // Not through the table: closing a handle for lookups loses no data.
  if (fd_ != AT_FDCWD) ::close(fd_);
}

PlacedName lookUpName(const std::string& path, const std::string& reportedName, bool followLast) {
  return walk(path, reportedName, false, followLast);
}

// Every part is entered, the last included, so a path ending in anything but a folder fails with
// ENOTDIR. The handle stays open as long as someone shares the pointer.
std::shared_ptr<const Folder> lookUpFolder(const std::string& path,
                                           const std::string& reportedName) {
  return walk(path, reportedName, true, true).folder;
}

}  // namespace rt
