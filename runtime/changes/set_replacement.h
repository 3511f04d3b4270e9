#pragma once
// Replacing several files of the current folder as one step that survives
// being cut short at any moment (a kill, a power loss, a failed call): a
// put-back of a copy of the data set.
//
// Each new content is first written beside its file, as .NAME.PUTBACK, and
// flushed. Only then is the journal PUTBACK.JOURNAL put in place (written
// under another name, flushed, renamed): from that moment the step is taken,
// and what it lists (the renames of the new files over their names, and the
// names to remove) is done by whoever comes next, as often as it takes. Before
// it, nothing of the folder has changed. The journal goes once everything it
// lists is done and on the disk.
//
// Every program finishes a step cut short as it starts, before anything reads
// the files (finishInterruptedReplacement, under the exclusive data-set claim).
// Only a journal that is what takeStep writes is acted on (step_record.h): the
// heading, a line for each of the set's files at most once, renamed from its
// own staged name `.NAME.PUTBACK` (a regular file of a trusted owner) or
// removed, and the end. Any other is reported and left as it is, and the
// programs go on with the set as it stands.

#include <memory>
#include <string>
#include <vector>

#include "runtime/changes/file_copy.h"
#include "runtime/files/os_file.h"

namespace rt {

inline const std::string kReplacementJournal = "PUTBACK.JOURNAL";

class SetReplacement {
 public:
  SetReplacement() = default;
  // New files never put in place are removed.
  ~SetReplacement();
  SetReplacement(const SetReplacement&) = delete;
  SetReplacement& operator=(const SetReplacement&) = delete;

  // `name` (a file of the current folder) is to hold `content`, or the whole
  // of `source` (no more than `limit` bytes); the new file takes the access
  // of `replaced`, the file now under the name, where there is one.
  void write(const std::string& name, const std::string& content, OsFile* replaced);
  void writeCopy(const std::string& name, OsFile& source, size_t limit, OsFile* replaced);
  // `name` is to be removed.
  void remove(const std::string& name);

  // Takes the step: the journal, then every rename and removal. A failure
  // before the journal is in place leaves the folder as it was; one after it
  // is tried again once at once, and where that fails too, the step is left
  // to the next program that starts. Either way the error goes on.
  void takeStep();
  // True once the journal was in place: the step is taken, whole or in part.
  bool stepTaken() const { return taken_; }

 private:
  struct Staged {
    std::string name, temp;
  };
  std::string stage(const std::string& name);
  std::vector<Staged> staged_;
  std::vector<std::string> removed_;
  bool taken_ = false;
};

// The files a put-back may replace or remove: the data set's, by their names.
const std::vector<std::string>& putBackFileNames();

// True while the folder holds a journal to act on: a step cut short (or in progress).
bool replacementInterrupted();
// Finishes the step the journal lists; nothing where there is none. The
// caller holds the data set's claim alone.
void finishInterruptedReplacement();

}  // namespace rt
