#pragma once
// Folders of the data folder (the copies of a data set): made, named, listed
// and removed with the files in them. Failures are run-time errors naming the
// folder.

#include <sys/types.h>

#include <string>
#include <vector>

namespace rt {

bool folderExists(const std::string& path);
// Error 58 where something has the name already.
void makeFolder(const std::string& path);
// Makes a folder only this user may enter (mode 0700), to be filled before
// setFolderMode opens it to others; error 58 where something has the name.
void makePrivateFolder(const std::string& path);
// The permission bits of a folder (a link is followed), and its group.
struct FolderAccess {
  mode_t mode = 0;
  gid_t group = 0;
};
FolderAccess folderAccess(const std::string& path);
// Gives a folder these permission bits and, where the user may, this group.
void setFolderAccess(const std::string& path, const FolderAccess& access);
// Renames a folder to a name nothing has yet (error 58 where one has), then
// flushes the folder that holds it, so the new name survives a crash.
void renameFolder(const std::string& from, const std::string& to);
// Flushes a folder's names to disk; a file system that cannot sync folders
// (EINVAL) counts as flushed, any other failure is reported.
void syncFolder(const std::string& path);
// Removes a folder and every file in it; nothing where there is none.
void removeFolder(const std::string& path);
// The names of the folders in `path`, in no particular order.
std::vector<std::string> folderNamesIn(const std::string& path);

// What a name in a folder stands for, as it stands (a link is not followed).
enum class EntryKind { RegularFile, Folder, Other };
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::Other;
  off_t size = 0;
};
// Every name in `path` but "." and "..", in no particular order. A failure to
// read the folder (an I/O error) is a run-time error naming it.
std::vector<FolderEntry> entriesIn(const std::string& path);
// Removes one file (not a folder); false where there was none.
bool removeFile(const std::string& path);
// Removes the files `names` from the real folder `path` (a link in its place
// is refused), then the folder itself where that leaves it empty: false, with
// the folder kept, where it holds anything else.
bool removeFilesAndFolder(const std::string& path, const std::vector<std::string>& names);

// The folder as an absolute path, as a screen names it.
std::string absoluteFolder(const std::string& path);

}  // namespace rt
