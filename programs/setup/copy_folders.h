#pragma once
// The folders that hold copies of the data set: BACKUP-YYYY-MM-DD-HHMMSS in
// the data folder, named by the local time the copy was read.
//
// A copy that SETUP finished holds, beside the files it copied, the file
// COPY.WHOLE, written last: a first line of its own and a line "NAME SIZE" for
// each file copied. A folder proves itself a whole copy made by SETUP only when
// its name is a copy's, it is a real folder (no link), its COPY.WHOLE reads as
// SETUP writes it, and it holds exactly the files that lists, each a regular
// file of the size listed. Only such folders are ever removed.

#include <string>
#include <vector>

namespace setup {

// "BACKUP-" and the moment's name stamp.
std::string copyFolderName(const std::string& momentStamp);
bool isCopyFolderName(const std::string& name);
// "2026-12-23 21:05:09" for a folder named as a copy, empty for another.
std::string momentOfCopy(const std::string& folder);

// The copies in the data folder (real folders with a copy's name), newest
// first.
std::vector<std::string> copiesInDataFolder();

// What COPY.WHOLE holds for these files and sizes.
struct CopiedFile {
  std::string name;
  size_t size = 0;
};
inline const std::string kWholeCopyMark = "COPY.WHOLE";
std::string wholeCopyMark(const std::vector<CopiedFile>& files);
// True when `folder` proves itself a whole copy made by SETUP (above).
bool isWholeCopy(const std::string& folder);

// Removes every whole copy made by SETUP but the newest `keep` of them, never
// `justMade`; folders that are not whole copies stay and are not counted. Of
// a copy only its own files go: one that holds anything else meanwhile keeps
// that and its folder. Gives the names removed, oldest first.
std::vector<std::string> removeOlderCopies(size_t keep, const std::string& justMade);

}  // namespace setup
