#pragma once
// Replacing a file whole: new content written to a file beside it, flushed to
// disk and renamed over it, so that a crash at any moment leaves the old
// content or the new, never a mix (DATA3, the week files, a copy's files).

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/files/os_file.h"
#include "runtime/files/paths.h"

namespace rt {

// The file that a save of `path` replaces: `path`, or where its symbolic links
// lead, as far as the link rule (name_lookup.h) lets them be followed.
std::string replacedFileOf(const std::string& path);

// Error 75 naming `path` unless this user may replace it as replaceFile does:
// write the file and make and rename files in its folder.
void checkReplaceable(const std::string& path);

// Removes the new files that saves of `target` cut short left beside it
// (regular files named as NewFileBeside names them); one this user may not
// remove stays, and blocks nothing.
void removeLeftoversOf(const std::string& target);

// True where `name` is one NewFileBeside makes for a file named `base`.
bool isNewFileNameOf(const std::string& name, const std::string& base);

// Content made a part at a time (a file written for others to read may be
// far larger than is worth holding in memory): the maker hands each part, in
// order, to the sink it is given. A maker that throws leaves no new file.
using ContentSink = std::function<void(std::string_view)>;
using ContentMaker = std::function<void(const ContentSink&)>;

// New content for `path`, written to a file beside it and flushed to disk,
// waiting to be put in place. Until it is, the file under the name is as it
// was; one never put in place is removed. Where `path` is a symbolic link
// that the link rule lets us follow, the new file is made beside the file it
// leads to and renamed over that file, so the link stays and keeps leading to
// the content (a rename over the link would replace the link, and cut the
// folders it joins apart); any other link is refused (error 75) before
// anything is written. The new file's name is its own: `.NAME.` and six
// random letters, made with O_EXCL, so that nothing left in the folder can
// block it. The folder it is made in must belong to a trusted owner
// (name_lookup.h: error 75 where not). Failures name `path`.
class NewFileBeside {
 public:
  // `locked`: the file now under the name, which this process holds under an
  // exclusive lock (the new file takes its permission bits and, where it may,
  // its group; leftovers of crashed saves beside it, regular files in the
  // pattern, are removed), or nullptr where no file has the name.
  NewFileBeside(const std::string& path, const std::string& content, OsFile* locked);
  // The same with content made as it is written, a buffer at a time.
  NewFileBeside(const std::string& path, const ContentMaker& content, OsFile* locked);
  ~NewFileBeside();
  NewFileBeside(const NewFileBeside&) = delete;
  NewFileBeside& operator=(const NewFileBeside&) = delete;

  // Renames it over the name.
  void putInPlace();
  // Puts it under the name only where no file has the name meanwhile: false
  // when one has (or when a save under the lock took it for a leftover), and
  // the caller starts again.
  bool putInPlaceIfNameFree();
  // The file the new one is to replace (where `path`'s links lead).
  const std::string& target() const { return target_.text; }
  // Gives the new file's path (beside target()) and leaves the file to the
  // caller, who puts it in place or removes it (files_together.h): the end of
  // this object no longer removes it.
  std::string handOver() {
    placed_ = true;
    return folderPartOf(target_.text) + temp_;
  }

 private:
  std::string path_;
  PlacedName target_;
  std::string temp_;  // its name in the target's folder
  bool placed_ = false;
};

// Replaces the content of `path` as one operation: under an exclusive lock of
// the file as it now is, `makeContent` gets its current content (nullopt when
// the file did not exist) and gives the new one, which is written to a file
// beside it, flushed to disk and renamed over it with the old permission bits.
// A crash at any moment leaves the old content or the new, never a mix.
//
// The new file is a NewFileBeside. Failures name `path`.
void replaceFile(const std::string& path,
                 const std::function<std::string(const std::optional<std::string>&)>& makeContent);

// The same with content that does not depend on the old, which is never read:
// a file written for others to read (the week files) may be of any length.
void replaceFileWith(const std::string& path, const std::string& content);

}  // namespace rt
