#pragma once
// Copies of the data set, kept in folders of the data folder (copy_folders.h),
// each holding the files of keptFileNames() that were in place, and the mark
// that the copy is whole, written last.
//
// A copy is one moment of the data set: all of its files are read under
// shared locks taken at once (lockedfile sets, runtime/files/file_set.h). It is
// written into a hidden folder first and renamed to its name only once every
// file in it is on the disk, so a BACKUP- folder is always a whole copy; one
// that cannot be finished (the disk is full) is removed.
//
// Putting one back takes exclusive locks on all of the data set's files at
// once, keeps a copy of them as they are, and only then puts every file of the
// copy in place (runtime/files/file_set.h replaceAll): no station reads half of one
// set and half of the other.

#include <optional>
#include <string>
#include <vector>

#include "programs/setup/copy_folders.h"
#include "runtime/terminal/console.h"

namespace setup {

// Keeps a copy of the data set as it is now; gives the folder's name. Where
// the copy cannot be written, the screen says that its part is removed, and
// the error goes on to the trap.
std::string keepCopy(rt::Console& console);

// What a copy holds, as far as it can be put back.
struct CopyContents {
  std::string problem;  // empty when the copy is whole and valid
  float memberCount = 0;
  float jobCount = 0;
  bool hasHistory = false;
};
// Judges the copy in `folder` as PLANNER judges its files: every data file
// and PLANNER.CFG in it, each one whole and consistent with the others.
CopyContents judgeCopy(const std::string& folder);

// Puts back the copy in `folder` (judged whole first: error 72 naming the
// file where it is not), having kept a copy of the data set it replaces,
// whose name it gives (empty where the folder held none).
std::string putBackCopy(rt::Console& console, const std::string& folder);

}  // namespace setup
