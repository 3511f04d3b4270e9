#pragma once
// Folders of the data folder (the copies of a data set): made, named, listed
// and removed with the files in them. Failures are run-time errors naming the
// folder.

#include <string>
#include <vector>

namespace rt {

bool folderExists(const std::string& path);
// Error 58 where something has the name already.
void makeFolder(const std::string& path);
// Renames a folder to a name nothing has yet (error 58 where one has), then
// flushes the folder that holds it, so the new name survives a crash.
void renameFolder(const std::string& from, const std::string& to);
// Removes a folder and every file in it; nothing where there is none.
void removeFolder(const std::string& path);
// The names of the folders in `path`, in no particular order.
std::vector<std::string> folderNamesIn(const std::string& path);
// The folder as an absolute path, as a screen names it.
std::string absoluteFolder(const std::string& path);

}  // namespace rt
