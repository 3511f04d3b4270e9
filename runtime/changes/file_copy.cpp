/*
 * Writes files that must not exist yet: made with mode 0600, filled, then given group and mode,
 * flushed and closed. Copying and checking both read from offset 0 until a read gives nothing, so
 * equal bytes give equal checks.
 */
#include "runtime/changes/file_copy.h"

#include <sys/stat.h>

#include <vector>

#include "runtime/errors/runtime_error.h"

namespace rt {

namespace {

// Copies read and write this much at a time.
constexpr size_t kCopyPart = 256 * 1024;

OsFile makeNew(const std::string& path) {
  std::optional<OsFile> file = OsFile::createNew(path, 0600);
  if (!file) throw RuntimeError(kFileAlreadyExists, path);
  return std::move(*file);
}

void finish(OsFile& file, const FileAccess& access) {
  // The group goes before the mode: the other way round, the user's own group would briefly hold
  // the group bits meant for another.
  if (access.group != static_cast<gid_t>(-1)) file.tryToGiveGroup(access.group);
  file.setMode(access.mode);
  file.syncToDisk();
  file.close();
}

}  // namespace

FileAccess accessOf(OsFile& file) {
  const struct stat st = file.status();
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

void writeFileWith(const std::string& path, const std::string& content, const FileAccess& access) {
  OsFile file = makeNew(path);
  file.writeAt(content.data(), content.size(), 0);
  finish(file, access);
}

void ContentCheck::add(const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    // Without the cast, a signed char 0x80 would widen to 0xFFFFFF80 and flip the upper bits too.
    hash_ ^= static_cast<unsigned char>(bytes[i]);
    hash_ *= 16777619u;
  }
}

size_t writeCopyOfFile(const std::string& path, OsFile& source, const FileAccess& access,
                       size_t limit, ContentCheck* check) {
  OsFile file = makeNew(path);
  std::vector<char> part(kCopyPart);
  size_t done = 0;
  for (;;) {
    const size_t n = source.readAt(part.data(), part.size(), static_cast<off_t>(done));
    if (n == 0) break;
    // Tested before the part is written; exactly `limit` bytes pass. With limit 10, done 8 and n
    // 3, 11 is refused.
    if (done + n > limit) throw RuntimeError(kDamagedFile, source.path());
    file.writeAt(part.data(), n, static_cast<off_t>(done), static_cast<off_t>(done));
    if (check) check->add(part.data(), n);
    done += n;
  }
  finish(file, access);
  return done;
}

std::uint32_t checkOfFile(OsFile& file, size_t limit) {
  std::vector<char> part(kCopyPart);
  ContentCheck check;
  size_t done = 0;
  for (;;) {
    const size_t n = file.readAt(part.data(), part.size(), static_cast<off_t>(done));
    // An empty file gives the starting value, 2166136261.
    if (n == 0) return check.value();
    if (done + n > limit) throw RuntimeError(kDamagedFile, file.path());
    check.add(part.data(), n);
    done += n;
  }
}

}  // namespace rt
