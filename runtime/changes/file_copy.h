#pragma once
// Files written whole into a folder of their own (the copies of a data set):
// made new under their name (no link followed, error 58 where one is there),
// kept private while written, given the mode and group they copy and flushed
// to disk before they are closed. Failures name the file written.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "runtime/files/os_file.h"

namespace rt {

// What a file copies of its original besides its bytes.
struct FileAccess {
  mode_t mode = 0600;
  gid_t group = static_cast<gid_t>(-1);  // -1: the user's own
};
FileAccess accessOf(OsFile& file);

// A new file `path` holding `content`.
void writeFileWith(const std::string& path, const std::string& content, const FileAccess& access);

// The check of a file's bytes that a copy's mark keeps (FNV-1a, 32 bits):
// what tells a copy as written from one changed or put together since.
class ContentCheck {
 public:
  void add(const char* bytes, size_t size);
  std::uint32_t value() const { return hash_; }

 private:
  std::uint32_t hash_ = 2166136261u;
};

// A new file `path` holding the whole of `source`, read a part at a time from
// its start (so a file of any length costs no more memory than a part); gives
// its length, and its check where `check` is given. More than `limit` bytes
// is error 72 naming the source.
size_t writeCopyOfFile(const std::string& path, OsFile& source, const FileAccess& access,
                       size_t limit, ContentCheck* check = nullptr);

// The check of the whole of `file`, read a part at a time; more than `limit`
// bytes is error 72 naming it.
std::uint32_t checkOfFile(OsFile& file, size_t limit);

}  // namespace rt
