#pragma once
// Finding a file by its name in folders that other people share. Any member
// can put a symbolic link into the shared folder (or an export folder), so a
// link is followed only when it belongs to the user running the program or to
// the owner of the folder that holds it: the rule Linux applies in sticky
// folders (fs.protected_symlinks), here in every folder. The kernel trusts a
// folder's owner because in /tmp that owner is root; a folder that any member
// can make earns no such trust, so the owner's links count only where the
// folder belongs to a trusted owner (below). Any other link is refused with
// error 75 naming the file, before anything is opened through it; the same
// error the system itself gives where its rule refuses a link. The rule holds
// for every link met on the way, in the folders of a path and in the targets
// of links, as at its end.
//
// The lookup opens each folder on the way without following a link it has
// not checked (O_PATH, O_NOFOLLOW), and gives the folder that holds the file,
// opened, with the file's own name in it. The file layer then works on that
// name in that folder (openat with O_NOFOLLOW, renameat, linkat), so a folder
// or a name swapped for a link after the lookup cannot lead a call elsewhere:
// a link found in the name at the open makes the lookup start again.

#include <fcntl.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace rt {

// An opened folder, or the current directory.
class Folder {
 public:
  Folder() = default;  // the current directory
  explicit Folder(int fd) : fd_(fd) {}
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // The folder for the *at calls: AT_FDCWD for the current directory.
  int fd() const { return fd_; }

 private:
  int fd_ = AT_FDCWD;
};

// Where a path leads: the folder that holds the file and the file's own name
// in it (which may be missing, or anything but a link that the lookup met).
struct PlacedName {
  std::shared_ptr<const Folder> folder;
  std::string name;
  // The path that leads there as text, links followed: for messages only.
  std::string text;
};

// Looks up `path`, following the links the rule allows, its last part
// included where `followLast` (a new file's name is taken as it is). Failures
// and refusals name `reportedName`, the file the user knows.
PlacedName lookUpName(const std::string& path, const std::string& reportedName,
                      bool followLast = true);

// Looks up the folder `path` as lookUpName looks up the folders on the way.
std::shared_ptr<const Folder> lookUpFolder(const std::string& path,
                                           const std::string& reportedName);

// Those trusted with what the programs act on: the user running the program,
// the owner of the data folder (the current directory), and root, who could
// do anything a record says in any case (a nightly run as root makes copies
// and notes that the manager's programs must trust).
bool isTrustedOwner(uid_t owner);
// Those trusted with a folder the programs write into: the same.
bool isTrustedFolderOwner(uid_t owner);
// True where `path` is a folder itself (not a link to one) of a trusted
// folder owner; false where it is anything else or cannot be looked at.
bool isTrustedFolder(const std::string& path);
// Error 75 naming `reportedName` unless `folder` belongs to a trusted folder
// owner: nothing is written into or through a folder that anyone else made.
void requireTrustedFolder(const Folder& folder, const std::string& reportedName);

// The most links one lookup follows, as the system allows (MAXSYMLINKS).
inline constexpr int kMostLinksFollowed = 40;

}  // namespace rt
