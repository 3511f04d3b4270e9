/*
 * Names, lists, proves and removes the copy folders below the current folder. The mark ties these
 * together: wholeCopyMark writes the text that listedFiles parses, and isWholeCopy compares the
 * parsed list with what the folder holds. removeOlderCopies relies on that proof before it
 * deletes, so a change to the mark's format must be made in both the writer and the parser.
 * Folders that cannot be read or do not match are left alone.
 */
#include "programs/setup/copy_folders.h"

#include <algorithm>
#include <map>
#include <optional>

#include "datafiles/data_files.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"

namespace setup {

namespace {

constexpr std::string_view kCopyPrefix = "BACKUP-";
// Copies already made carry this text; if it changes, they no longer pass as whole and
// removeOlderCopies stops removing them.
const std::string kMarkHeading = "JOBSHARE COPY OF A DATA SET, WHOLE";

bool isKeptFileName(const std::string& name) {
  const std::vector<std::string>& kept = df::keptFileNames();
  return std::find(kept.begin(), kept.end(), name) != kept.end();
}

// The files COPY.WHOLE lists, or nothing where it is not as SETUP writes it.
std::optional<std::map<std::string, off_t>> listedFiles(const std::string& mark) {
  std::map<std::string, off_t> files;
  size_t at = 0;
  bool heading = true;
  while (at < mark.size()) {
    const size_t end = mark.find('\n', at);
    // The last line needs its newline too, so a mark cut off within a line is refused.
    if (end == std::string::npos) return std::nullopt;
    const std::string line = mark.substr(at, end - at);
    at = end + 1;
    if (heading) {
      if (line != kMarkHeading) return std::nullopt;
      heading = false;
      continue;
    }
    const size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    const std::string name = line.substr(0, space), size = line.substr(space + 1);
    // At most 15 digits keep std::stoll within range, and digits alone rule out signs and spaces.
    // A name listed twice is refused, so the map's size equals the number of file lines.
    if (!isKeptFileName(name) || size.empty() || size.size() > 15 ||
        size.find_first_not_of("0123456789") != std::string::npos || files.count(name))
      return std::nullopt;
    files[name] = static_cast<off_t>(std::stoll(size));
  }
  // An empty mark never enters the loop and is refused here.
  if (heading) return std::nullopt;
  return files;
}

}  // namespace

std::string copyFolderName(const std::string& momentStamp) {
  return std::string(kCopyPrefix) + momentStamp;
}

bool isCopyFolderName(const std::string& name) {
  // D stands for a digit and the other characters for themselves. Only the shape is tested, not
  // whether the date exists.
  static const std::string kPattern = "BACKUP-DDDD-DD-DD-DDDDDD";
  if (name.size() != kPattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kPattern[i] == 'D' ? !digit : name[i] != kPattern[i]) return false;
  }
  return true;
}

std::string momentOfCopy(const std::string& folder) {
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so a bare name is taken whole.
  const std::string name = folder.substr(folder.rfind('/') + 1);
  if (!isCopyFolderName(name)) return {};
  return name.substr(7, 10) + " " + name.substr(18, 2) + ":" + name.substr(20, 2) + ":" +
         name.substr(22, 2);
}

std::vector<std::string> copiesInDataFolder() {
  std::vector<std::string> copies;
  for (std::string& name : rt::folderNamesIn("."))
    if (isCopyFolderName(name)) copies.push_back(std::move(name));
  std::sort(copies.rbegin(), copies.rend());  // the name's moment sorts as text
  return copies;
}

std::string wholeCopyMark(const std::vector<CopiedFile>& files) {
  std::string mark = kMarkHeading + "\n";
  for (const CopiedFile& file : files) mark += file.name + " " + std::to_string(file.size) + "\n";
  return mark;
}

bool isWholeCopy(const std::string& folder) {
  // The whole argument must be a copy's name, so a path with a folder in front gives false.
  if (!isCopyFolderName(folder)) return false;
  std::vector<rt::FolderEntry> entries;
  try {
    entries = rt::entriesIn(folder);
  } catch (const rt::RuntimeError&) {
    return false;  // a folder we cannot read is not one we know to be whole
  }
  std::optional<off_t> markSize;
  for (const rt::FolderEntry& entry : entries)
    if (entry.name == kWholeCopyMark && entry.kind == rt::EntryKind::RegularFile)
      markSize = entry.size;
  // The size is tested before the mark is read, so a large file under that name is not loaded.
  if (!markSize || *markSize > 4096) return false;
  std::string mark;
  try {
    mark = rt::readWholeFile(folder + "/" + kWholeCopyMark);
  } catch (const rt::RuntimeError&) {
    return false;
  }
  const std::optional<std::map<std::string, off_t>> listed = listedFiles(mark);
  // The 1 is the mark itself, which does not list its own name. With equal counts, finding each
  // entry in the list below also proves that no listed file is missing.
  if (!listed || entries.size() != listed->size() + 1) return false;
  for (const rt::FolderEntry& entry : entries) {
    if (entry.name == kWholeCopyMark) continue;
    const auto file = listed->find(entry.name);
    if (file == listed->end() || entry.kind != rt::EntryKind::RegularFile ||
        entry.size != file->second)
      return false;
  }
  return true;
}

std::vector<std::string> removeOlderCopies(size_t keep, const std::string& justMade) {
  std::vector<std::string> whole;
  for (const std::string& name : copiesInDataFolder())
    if (name == justMade || isWholeCopy(name)) whole.push_back(name);
  // The one just made counts among those kept, wherever its name sorts.
  std::vector<std::string> older;
  // Starts at 1 when the new copy is in the list. With keep = 3 and five whole copies, the new one
  // and the two newest others stay and two are removed.
  auto kept = static_cast<size_t>(std::count(whole.begin(), whole.end(), justMade));
  for (const std::string& name : whole) {
    if (name == justMade) continue;
    if (kept < keep) {
      ++kept;
      continue;
    }
    older.push_back(name);
  }
  // The list runs from newest to oldest; reversing it removes the oldest first, and the result
  // keeps that order.
  std::reverse(older.begin(), older.end());
  std::vector<std::string> removed;
  // The mark goes first: a copy cut short here is no longer taken for whole.
  std::vector<std::string> names{kWholeCopyMark};
  names.insert(names.end(), df::keptFileNames().begin(), df::keptFileNames().end());
  for (const std::string& name : older)
    if (rt::removeFilesAndFolder(name, names)) removed.push_back(name);
  if (!older.empty()) rt::syncFolder(".");
  return removed;
}

}  // namespace setup
