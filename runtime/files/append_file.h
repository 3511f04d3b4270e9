#pragma once
// Appending to a log file that several stations share (HISTORY.CSV): each
// append is one operation under an exclusive lock of the whole file, written
// in one write and flushed to disk before it counts as done. An append that
// fails (a full disk, an I/O error) cuts the file back to its length before
// the write, so that the file never holds part of a text.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "runtime/errors/runtime_error.h"

namespace rt {

// The end of the file as the append finds it under its lock.
struct AppendPoint {
  off_t length = 0;
  // False when the file does not end with a line feed: its last line was cut
  // short (by a crash), and a new line must not join it.
  bool endsWithLineFeed = true;
};

// Appends the text `textFor` gives for the end of the file, making the file
// where it is missing. A file held by another station is waited out under the
// program's error trap (error 70). Any other failure is given back, with
// nothing appended; nothing means the text is on disk.
std::optional<RuntimeError> appendToFile(
    const std::string& path, const std::function<std::string(const AppendPoint&)>& textFor);

}  // namespace rt
