#pragma once
// Copies of the data set, kept in folders of the data folder
// (copy_folders.h), each holding the files of keptFileNames() that were in
// place.
//
// A copy is one moment of the data set: all of its files are read under
// shared locks taken at once (runtime/changes/file_set.h), each within the
// length its layout allows, the history a part at a time. It is written into
// a hidden folder only this user may enter; each file keeps its mode and
// group, the folder takes the data folder's mode, and COPY.WHOLE is written
// last. Only then is the folder renamed to its name, so a BACKUP- folder is
// always a whole copy; one that cannot be finished (the disk is full) is
// removed.
//
// Putting one back holds the data-set claim alone (no program works with the
// set meanwhile), takes exclusive locks on all of the data set's files and
// shared ones on the copy's at once, judges the copy as read under those
// locks, keeps a copy of the data set as it is, and only then replaces every
// file as one step that survives being cut short (runtime/files/
// set_replacement.h).

#include <optional>
#include <string>
#include <vector>

#include "programs/setup/copy_checks.h"
#include "programs/setup/copy_folders.h"
#include "runtime/program/claim_of_the_run.h"
#include "runtime/terminal/console.h"

namespace setup {

// Keeps a copy of the data set as it is now; gives the folder's name. Where
// the copy cannot be written, the screen says that its part is removed, and
// the error goes on to the trap.
std::string keepCopy(rt::Console& console);

// Judges the copy in `folder` as PLANNER judges its files (copy_checks.h).
CopyContents judgeCopy(const std::string& folder);

// What a put-back did.
struct PutBack {
  std::string problem;  // where the copy is not whole and valid: nothing changed
  std::string kept;     // the copy of the data set it replaced (empty: none was)
};
// Puts back the copy in `folder`, once the programs at work with the set are
// done with their steps (waiting as `waiting` says; a wait given up or a
// claim file that cannot serve is a problem). Where it fails, the screen says
// what is true of the data set, and the error goes on to the trap.
PutBack putBackCopy(rt::Console& console, const std::string& folder,
                    const rt::ClaimWaiting& waiting = {});

}  // namespace setup
