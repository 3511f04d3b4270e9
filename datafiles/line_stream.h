#pragma once
// A text file read as a stream of lines, from its start or from its end, a
// chunk at a time: memory stays bounded whatever the file's length. A line is
// given with its line feed (the last may have none); one longer than
// `longest` bytes is given as too long, without its text, so that a file of
// one endless line costs no more memory than any other.

#include <sys/types.h>

#include <functional>
#include <string_view>

#include "runtime/files/os_file.h"

namespace df {

struct StreamLine {
  off_t start = 0;        // where the line starts in the file
  std::string_view text;  // empty when too long
  bool tooLong = false;
};

// The lines of the file's first `length` bytes, oldest first.
void forEachLine(rt::OsFile& file, off_t length, size_t longest,
                 const std::function<void(const StreamLine&)>& onLine);

// The same lines, last first, until `onLine` gives false.
void forEachLineFromEnd(rt::OsFile& file, off_t length, size_t longest,
                        const std::function<bool(const StreamLine&)>& onLine);

}  // namespace df
