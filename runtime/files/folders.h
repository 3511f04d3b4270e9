#pragma once
// Folders of the data folder (the copies of a data set): made, named, listed
// and removed with the files in them. Failures are run-time errors naming the
// folder, with the code of what failed (an I/O error reading a folder too);
// each step that must last (a new name) is flushed to disk, and a flush that
// fails is reported.

#include <memory>
#include <string>
#include <vector>

#include "runtime/files/name_lookup.h"

namespace rt {

bool folderExists(const std::string& path);
// Error 58 where something has the name already.
void makeFolder(const std::string& path);
// Renames a folder to a name nothing has yet (error 58 where one has), then
// flushes the folder that holds it, so the new name survives a crash.
void renameFolder(const std::string& from, const std::string& to);
// Removes a folder and every file in it; nothing where there is none. Links
// in it are removed, never followed.
void removeFolder(const std::string& path);
// The names of the folders in `path`, in no particular order.
std::vector<std::string> folderNamesIn(const std::string& path);
// The folder as an absolute path, as a screen names it.
std::string absoluteFolder(const std::string& path);

// One name in a folder, with what the folder listing says it is.
struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a folder itself, not a link to one
};
// Every name in `folder` but "." and "..", in no particular order; a failure
// to read it names `reportedName`.
std::vector<FolderEntry> entriesOf(const std::shared_ptr<const Folder>& folder,
                                   const std::string& reportedName);

}  // namespace rt
