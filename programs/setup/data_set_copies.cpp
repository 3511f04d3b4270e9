#include "programs/setup/data_set_copies.h"

#include <unistd.h>

#include <algorithm>

#include "datafiles/data_files.h"
#include "datafiles/data_set_builder.h"
#include "datafiles/job_history.h"
#include "runtime/changes/file_copy.h"
#include "runtime/changes/file_set.h"
#include "runtime/changes/set_replacement.h"
#include "runtime/changes/work_folder.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"
#include "runtime/program/claim_of_the_run.h"

namespace setup {

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool isHistory(const std::string& name) {
  return name == df::kHistoryFile;
}

// Removes a copy this run made: one the run cannot vouch for, or one kept
// by a put-back that then changed nothing.
void removeCopy(const std::string& kept) {
  std::vector<std::string> names{kWholeCopyMark};
  names.insert(names.end(), df::keptFileNames().begin(), df::keptFileNames().end());
  rt::removeFilesAndFolder(kept, names);
  rt::syncFolder(".");
}

// Writes the copy of `set` (of the current folder) into a hidden folder, then
// gives it the name of the moment it was read (copy_folders.h: with a number
// after it where names of that second are taken, planted ahead or made in
// the same second); nullopt, with nothing left, where every name of the
// second is taken (read again, the copy gets the moment after).
std::optional<std::string> writeCopy(rt::Console& console, rt::LockedFileSet& set,
                                     const rt::LocalMoment& moment) {
  rt::removeWorkFoldersLeftBehind();
  const std::string part = rt::workFolderName();
  try {
    rt::removeFolder(part);  // left by a copy of this process number that crashed
    rt::makePrivateFolder(part);
    std::vector<CopiedFile> copied;
    for (size_t i = 0; i < set.paths().size(); ++i) {
      rt::OsFile& file = set.file(i);
      if (!file.isOpen()) continue;
      const std::string& name = set.paths()[i];
      rt::ContentCheck check;
      const size_t size = rt::writeCopyOfFile(inFolder(part, name), file, rt::accessOf(file),
                                              lengthLimitOf(name), &check);
      copied.push_back({name, size, check.value()});
    }
    const rt::FolderAccess access = rt::folderAccess(".");
    rt::writeFileWith(inFolder(part, kWholeCopyMark), wholeCopyMark(copied),
                      {static_cast<mode_t>(access.mode & 0666), access.group});
    rt::syncFolder(part);
    rt::setFolderAccess(part, access);
    for (int number = 1; number <= kMostCopiesASecond; ++number) {
      const std::string name = copyFolderName(rt::momentForName(moment), number);
      try {
        rt::renameFolder(part, name);
        return name;
      } catch (const rt::RuntimeError& e) {
        if (e.code() != rt::kFileAlreadyExists) {
          // Renamed, but its name may not be on the disk: it is no copy to count on.
          if (rt::folderExists(name) && !rt::folderExists(part)) removeCopy(name);
          throw;
        }
      }
    }
  } catch (const rt::RuntimeError&) {
    rt::removeFolder(part);
    // With the run-time error report that follows, on standard error.
    console.printErrorLine(
        {"NO GOOD - THE COPY COULD NOT BE WRITTEN. WHAT WAS WRITTEN OF IT HAS BEEN"});
    console.printErrorLine({"REMOVED; THE DATA SET IS AS IT WAS."});
    throw;
  }
  rt::removeFolder(part);
  return std::nullopt;
}

// How long a copy that found its second taken waits before it reads again.
constexpr double kNextSecondWait = 0.2;

std::vector<std::string> pathsIn(const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string& name : df::keptFileNames()) paths.push_back(inFolder(folder, name));
  return paths;
}

// The files of a locked copy as the judge takes them; the history only as
// being there.
CopyFiles readForJudging(rt::LockedFileSet& copy) {
  CopyFiles files;
  for (size_t i = 0; i < copy.paths().size(); ++i) {
    const std::string& name = df::keptFileNames()[i];
    if (isHistory(name)) {
      files.push_back(copy.file(i).isOpen() ? std::optional<std::string>("") : std::nullopt);
      continue;
    }
    // A file beyond its bound is read no further: the judge refuses it.
    const size_t limit = lengthLimitOf(name);
    try {
      files.push_back(copy.read(i, limit));
    } catch (const rt::RuntimeError& e) {
      if (e.code() != rt::kDamagedFile) throw;
      files.push_back(std::string(limit + 1, '\0'));
    }
  }
  return files;
}

bool nothingIn(rt::LockedFileSet& set) {
  for (size_t i = 0; i < set.paths().size(); ++i)
    if (set.file(i).isOpen()) return false;
  return true;
}

void replaceEveryFile(rt::LockedFileSet& current, rt::LockedFileSet& copy,
                      const CopyFiles& judged) {
  rt::SetReplacement replacement;
  for (size_t i = 0; i < current.paths().size(); ++i) {
    const std::string& name = current.paths()[i];
    rt::OsFile* replaced = current.file(i).isOpen() ? &current.file(i) : nullptr;
    if (!copy.file(i).isOpen()) {
      if (replaced) replacement.remove(name);
    } else if (isHistory(name)) {
      replacement.writeCopy(name, copy.file(i), lengthLimitOf(name), replaced);
    } else {
      replacement.write(name, *judged[i], replaced);
    }
  }
  replacement.takeStep();
}

}  // namespace

std::string keepCopy(rt::Console& console) {
  df::makeReportNotesWhereMissing();
  for (;;) {
    std::optional<std::string> name;
    {
      // Let go at the end of the block: a file only read has nothing to lose
      // at its close.
      rt::LockedFileSet set =
          rt::trapped([] { return rt::LockedFileSet(df::keptFileNames(), rt::LockKind::Shared); });
      name = writeCopy(console, set, rt::localMomentNow());
    }
    if (name) return *name;
    console.env().sleepFor(kNextSecondWait);
  }
}

CopyContents judgeCopy(const std::string& folder) {
  if (!rt::folderExists(folder)) return {"THERE IS NO FOLDER " + folder};
  rt::LockedFileSet copy =
      rt::trapped([&] { return rt::LockedFileSet(pathsIn(folder), rt::LockKind::Shared); });
  return judgeCopyFiles(readForJudging(copy));
}

PutBack putBackCopy(rt::Console& console, const std::string& folder,
                    const rt::ClaimWaiting& waiting) {
  if (!rt::folderExists(folder)) return {"THERE IS NO FOLDER " + folder, {}};
  rt::LockedFileSet copy =
      rt::trapped([&] { return rt::LockedFileSet(pathsIn(folder), rt::LockKind::Shared); });
  const CopyFiles files = readForJudging(copy);
  const CopyContents judged = judgeCopyFiles(files);
  if (!judged.problem.empty()) return {judged.problem, {}};
  // Judged first: a copy refused leaves the programs at work undisturbed.
  std::optional<rt::ExclusiveClaim> alone;
  try {
    alone.emplace(waiting);
  } catch (const rt::ClaimFileUnusable& e) {
    return {"THE DATA SET CANNOT BE CLAIMED: " + rt::claimFileProblem(e), {}};
  } catch (const rt::ClaimWaitGivenUp&) {
    return {"THE WAIT FOR THE PROGRAMS AT WORK WAS GIVEN UP", {}};
  }

  rt::LockedFileSet current =
      rt::trapped([] { return rt::LockedFileSet(df::keptFileNames(), rt::LockKind::Exclusive); });
  // Where the folder holds nothing of a data set yet, there is nothing to keep.
  std::string kept;
  while (!nothingIn(current)) {
    if (std::optional<std::string> name = writeCopy(console, current, rt::localMomentNow())) {
      kept = *name;
      break;
    }
    console.env().sleepFor(kNextSecondWait);
  }
  try {
    replaceEveryFile(current, copy, files);
  } catch (const rt::RuntimeError&) {
    if (rt::replacementInterrupted()) {
      console.printErrorLine(
          {"NO GOOD - THE PUT-BACK WAS CUT SHORT. THE NEXT PROGRAM TO START HERE"});
      console.printErrorLine({"FINISHES IT, SO THAT THE COPY IS IN PLACE WHOLE."});
    } else {
      if (!kept.empty()) removeCopy(kept);
      console.printErrorLine(
          {"NO GOOD - THE COPY COULD NOT BE PUT BACK; THE DATA SET IS AS IT WAS."});
    }
    console.flush();
    throw;
  }
  return {{}, kept};
}

}  // namespace setup
