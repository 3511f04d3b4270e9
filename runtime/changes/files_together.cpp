#include "runtime/changes/files_together.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>

#include "runtime/changes/file_replacement.h"
#include "runtime/changes/file_set.h"
#include "runtime/changes/together_record.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/name_lookup.h"
#include "runtime/files/os_file.h"
#include "runtime/files/paths.h"
#include "runtime/files/system_calls.h"

namespace rt {

namespace {

using Step = TogetherStep;

SystemCalls& sys() {
  return systemCalls();
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void renameOrThrow(const std::string& from, const std::string& to, const std::string& name) {
  if (retryingInterrupted(
          [&] { return sys().renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0); }) != 0)
    throwErrno(errno, name);
}

void removeOrThrow(const std::string& path, const std::string& name) {
  if (retryingInterrupted([&] { return sys().unlinkat(AT_FDCWD, path.c_str(), 0); }) != 0 &&
      errno != ENOENT)
    throwErrno(errno, name);
}

void syncFoldersOf(const std::vector<Step>& steps) {
  std::set<std::string> folders;
  for (const Step& step : steps) folders.insert(folderOf(step.file));
  for (const std::string& folder : folders) {
    OsFile opened = OsFile::openFolder(folder);
    opened.syncToDisk();
    opened.close();
  }
}

// The record goes first: once it is gone, what is left is only second names.
void endStep(const std::string& journal, const std::vector<Step>& steps) {
  removeOrThrow(journal, journal);
  removeOrThrow(backRecordOf(journal), journal);
  for (const Step& step : steps)
    if (step.oldFile != kNoOldFile) removeOrThrow(step.oldFile, step.file);
}

void completeForward(const std::string& journal, const std::vector<Step>& steps) {
  for (const Step& step : steps)
    if (exists(step.newFile)) renameOrThrow(step.newFile, step.file, step.file);
  syncFoldersOf(steps);
  endStep(journal, steps);
}

// Every step may be made again: a run killed while putting back is finished
// by the next one doing the same.
void completeBack(const std::string& journal, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.oldFile != kNoOldFile) {
      if (exists(step.oldFile)) renameOrThrow(step.oldFile, step.file, step.file);
    } else if (!exists(step.newFile)) {
      removeOrThrow(step.file, step.file);  // it was put in place; there was none
    }
  }
  for (const Step& step : steps) removeOrThrow(step.newFile, step.file);
  syncFoldersOf(steps);
  endStep(journal, steps);
}

// The old files, opened and held exclusively, each as the one under its name.
std::vector<std::optional<OsFile>> lockOldFiles(const std::vector<std::string>& paths) {
  for (;;) {
    std::vector<std::optional<OsFile>> old;
    bool moved = false;
    for (const std::string& path : paths) {
      std::optional<OsFile> file = OsFile::openToReplace(replacedFileOf(path), path);
      if (file) {
        if (!file->tryLock(LockKind::Exclusive, 0, 0)) throw RuntimeError(kFileInUse, path);
        if (!S_ISREG(file->status().st_mode)) throw RuntimeError(kPathFileAccessError, path);
        moved = moved || !file->isUnderItsName();
      }
      old.push_back(std::move(file));
    }
    if (!moved) return old;
  }
}

}  // namespace

bool finishTogether(const std::string& journal, const std::vector<std::string>& paths) {
  if (exists(journal)) {
    const std::optional<std::vector<Step>> steps = stepsIn(journal, paths);
    if (!steps) return false;
    if (exists(backRecordOf(journal))) {
      completeBack(journal, *steps);
    } else {
      completeForward(journal, *steps);
    }
    return true;
  }
  // Killed before its record stood: nothing was renamed.
  removeLeftoversOf(journal);
  removeOrThrow(backRecordOf(journal), journal);
  for (const std::string& path : paths) {
    const std::string target = replacedFileOf(path);
    removeOrThrow(secondNameOf(target), path);
  }
  return true;
}

void replaceTogether(const std::string& journal, const std::vector<std::string>& paths,
                     const std::vector<std::string>& contents) {
  std::vector<ContentMaker> makers;
  for (const std::string& content : contents)
    makers.push_back([&content](const ContentSink& sink) { sink(content); });
  replaceTogether(journal, paths, makers);
}

void replaceTogether(const std::string& journal, const std::vector<std::string>& paths,
                     const std::vector<ContentMaker>& contents) {
  if (contents.size() != paths.size()) throw RuntimeError(kIllegalFunctionCall, journal);
  for (const std::string& path : paths)
    if (path.find_first_of("\t\n") != std::string::npos) throw RuntimeError(kBadFileName, path);
  // Nothing is written into a folder another user made, nor through it.
  const std::string folder = folderOf(journal);
  requireTrustedFolder(*lookUpFolder(folder, folder), folder);
  // Under the locks, so that a step another run is making is not taken for
  // one a killed run left; what finishing renames is locked again.
  std::vector<std::optional<OsFile>> old = lockOldFiles(paths);
  const bool recordLeft = exists(journal);
  if (!finishTogether(journal, paths))
    throw RuntimeError(kFileAlreadyExists, journal, "NOT ONE THESE FILES' STEP WROTE");
  if (recordLeft) old = lockOldFiles(paths);

  std::vector<std::unique_ptr<NewFileBeside>> made;
  for (size_t i = 0; i < paths.size(); ++i)
    made.push_back(
        std::make_unique<NewFileBeside>(paths[i], contents[i], old[i] ? &*old[i] : nullptr));
  std::vector<Step> steps;
  try {
    for (size_t i = 0; i < paths.size(); ++i) {
      Step step{"", made[i]->target(), kNoOldFile, baseNameOf(paths[i])};
      if (old[i]) {
        const std::string second = secondNameOf(step.file);
        removeOrThrow(second, paths[i]);
        if (retryingInterrupted([&] {
              return sys().linkat(AT_FDCWD, step.file.c_str(), AT_FDCWD, second.c_str(), 0);
            }) != 0)
          throwErrno(errno, paths[i]);
        step.oldFile = second;
      }
      steps.push_back(step);
    }
    for (size_t i = 0; i < paths.size(); ++i) steps[i].newFile = made[i]->handOver();
    writeNewFile(journal, recordText(steps));
  } catch (const RuntimeError&) {
    // No record stands: nothing was renamed, and what was made goes.
    for (const Step& step : steps) {
      if (step.oldFile != kNoOldFile)
        retryingInterrupted([&] { return sys().unlinkat(AT_FDCWD, step.oldFile.c_str(), 0); });
      if (!step.newFile.empty())
        retryingInterrupted([&] { return sys().unlinkat(AT_FDCWD, step.newFile.c_str(), 0); });
    }
    throw;
  }

  for (size_t i = 0; i < steps.size(); ++i) {
    try {
      renameOrThrow(steps[i].newFile, steps[i].file, paths[i]);
    } catch (const RuntimeError& failure) {
      // Put back what was renamed; where that fails too, the record stays for
      // the next run to finish, and the first failure is the one reported.
      try {
        writeNewFile(backRecordOf(journal), "");
        completeBack(journal, steps);
      } catch (const RuntimeError&) {
      }
      throw failure;
    }
  }
  try {
    syncFoldersOf(steps);
  } catch (const RuntimeError& e) {
    throw RuntimeError(e.code(), paths.front());
  }
  endStep(journal, steps);
}

}  // namespace rt
