#pragma once
// The parts of a file's path that the file layer works with: the folder that
// holds it (flushed after a rename, scanned for leftovers) and its own name.

#include <string>

namespace rt {

// "dir/" for "dir/NAME", "" for a name in the current directory.
inline std::string folderPartOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// "dir/" for "dir/NAME", "." for a name in the current directory.
inline std::string folderOf(const std::string& path) {
  std::string folder = folderPartOf(path);
  return folder.empty() ? "." : folder;
}

inline std::string baseNameOf(const std::string& path) {
  return path.substr(folderPartOf(path).size());
}

}  // namespace rt
