#pragma once
// A set of files of one folder held as one moment of the data set: every one
// of them locked whole at once, so that what is read of them is one state and
// what is put in their place (by a SetReplacement, set_replacement.h) replaces
// all of them before anybody reads any.
//
// The locks are taken on all the files or on none. Where another station
// holds a conflicting lock on any of them, those taken are released and the
// operation fails with error 70, so the program's trap waits it out and takes
// them again; stations hold a lock for one operation only, so that is soon. A
// file that is not in the folder takes no lock, and reads as nullopt. Each
// file is opened without blocking and must be a regular file (error 75 naming
// it), so a FIFO or a device in its place cannot hold the set.

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "runtime/files/os_file.h"

namespace rt {

class LockedFileSet {
 public:
  // Shared locks to read the files, exclusive ones to replace them.
  LockedFileSet(std::vector<std::string> paths, LockKind kind);
  LockedFileSet(LockedFileSet&&) = default;

  const std::vector<std::string>& paths() const { return paths_; }
  // The whole content of the file `paths()[i]`, nullopt where it is missing;
  // more than `limit` bytes (the most its layout can hold) is error 72, found
  // before the rest is read. Every file of a set is a regular file (error 75
  // where one is not, when the set is locked).
  std::optional<std::string> read(size_t i, size_t limit = std::numeric_limits<size_t>::max());
  // The file `paths()[i]` as opened and locked (closed where it is missing),
  // to be read a part at a time.
  OsFile& file(size_t i) { return files_.at(i); }

  // Gives up the locks (as the end of the object does).
  void release();

 private:
  std::vector<std::string> paths_;
  std::vector<OsFile> files_;  // closed where the file is missing
};

// Writes `content` into a new file `path`, flushed to disk before the name
// stands for it: error 58 where a file has the name already.
void writeNewFile(const std::string& path, const std::string& content);

}  // namespace rt
