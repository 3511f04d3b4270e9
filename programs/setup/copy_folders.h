#pragma once
// The folders that hold copies of the data set: BACKUP-YYYY-MM-DD-HHMMSS in
// the data folder, named by the local time the copy was read; where that name
// is taken (a copy of the same second, or a name another member planted
// ahead), the first free of BACKUP-YYYY-MM-DD-HHMMSS-2 up to -99, so that no
// name planted ahead holds a copy up.
//
// A copy that SETUP finished holds, beside the files it copied, the file
// COPY.WHOLE, written last: a first line of its own and a line
// "NAME SIZE CHECK" for each file copied (the check of its bytes, as
// rt::ContentCheck makes it; copies of earlier versions wrote "NAME SIZE").
// A folder proves itself a whole copy made by SETUP only when its name is a
// copy's, it is a real folder (no link) of a trusted owner (the running user,
// the data folder's owner or root), its COPY.WHOLE is a step record to trust
// (runtime/changes/step_record.h) that reads as SETUP writes it, and it holds
// exactly the files that lists, each a regular file of the size and check
// listed. Only such folders are ever removed, and never one dated later than
// now (a clock once set ahead, or a name planted ahead): it is kept and not
// counted among the newest.

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// "BACKUP-" and the moment's name stamp, with "-N" for a number above 1.
inline constexpr int kMostCopiesASecond = 99;
std::string copyFolderName(const std::string& momentStamp, int number = 1);
bool isCopyFolderName(const std::string& name);
// "2026-12-23 21:05:09" for a folder named as a copy, empty for another.
std::string momentOfCopy(const std::string& folder);

// The copies in the data folder (real folders with a copy's name), newest
// first (of one second, the highest number first).
std::vector<std::string> copiesInDataFolder();

// What COPY.WHOLE holds for these files, sizes and checks.
struct CopiedFile {
  std::string name;
  size_t size = 0;
  std::uint32_t check = 0;
};
inline const std::string kWholeCopyMark = "COPY.WHOLE";
std::string wholeCopyMark(const std::vector<CopiedFile>& files);

// What a folder named as a copy proves itself to be.
enum class CopyState {
  Whole,     // a whole copy made by SETUP
  NotWhole,  // anything else: not one SETUP finished, or changed since
  Later,     // a whole copy dated later than now
  Unjudged,  // one that could not be read to tell (an I/O error, a mark
             // that is no record to trust)
};
struct CopyJudgement {
  CopyState state = CopyState::NotWhole;
  std::string why;  // for Unjudged: what stood in the way
};
CopyJudgement judgeCopyFolder(const std::string& folder);
// True when `folder` proves itself a whole copy made by SETUP (above), of
// now or earlier.
bool isWholeCopy(const std::string& folder);

// Removes every whole copy made by SETUP but the newest `keep` of them, never
// `justMade`; folders that are not whole copies stay and are not counted, nor
// are copies dated later than now or that could not be judged. Of a copy only
// its own files go: one that holds anything else meanwhile keeps that and its
// folder.
struct OlderCopies {
  std::vector<std::string> removed;   // oldest first
  std::vector<std::string> later;     // kept: dated later than now
  std::vector<std::string> unjudged;  // kept: "NAME (WHY)"
};
OlderCopies removeOlderCopies(size_t keep, const std::string& justMade);

}  // namespace setup
