/*
 * Names the folders that hold copies of the data set, tells whole ones from the rest and removes
 * those beyond the number to keep. A folder is judged in stages, from cheap to costly: its name
 * and owner, its mark, its entries against the mark, then the bytes of its files; only a copy
 * found whole is compared with the clock. Removal walks the sorted list of copies and relies on
 * that judgement for each but the one just made. Folder names are taken relative to the current
 * folder, which must be the data folder.
 */
#include "programs/setup/copy_folders.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>

#include "datafiles/data_files.h"
#include "runtime/changes/file_copy.h"
#include "runtime/changes/step_record.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"

namespace setup {

namespace {

constexpr std::string_view kCopyPrefix = "BACKUP-";
// A pattern: D stands for one digit, any other character for itself. The moment takes the 17
// characters from offset 7, and the fixed offsets used below depend on this layout.
const std::string kStampedName = "BACKUP-DDDD-DD-DD-DDDDDD";

// The number after the moment: 1 where there is none, 0 where it is no number.
int numberOf(const std::string& name) {
  // The name must be at least as long as the pattern, or substr throws. "-12" gives 12, while
  // "-100" is too long and gives 0; two digits at most keep stoi in range.
  if (name.size() == kStampedName.size()) return 1;
  const std::string number = name.substr(kStampedName.size());
  if (number.size() < 2 || number.size() > 3 || number[0] != '-' ||
      number.find_first_not_of("0123456789", 1) != std::string::npos)
    return 0;
  return std::stoi(number.substr(1));
}

const std::string kMarkHeading = "JOBSHARE COPY OF A DATA SET, WHOLE";
// A line for each of the seven files at most.
constexpr size_t kLongestMark = 4096;

struct Listed {
  off_t size = 0;
  std::optional<std::uint32_t> check;  // none in the marks of earlier versions
};

// The bound on digits keeps the later stoll and stoull from overflowing, which would throw instead
// of refusing the mark.
bool isDecimal(const std::string& text, size_t most) {
  return !text.empty() && text.size() <= most &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// The files COPY.WHOLE lists, or nothing where it is not as SETUP writes it.
std::optional<std::map<std::string, Listed>> listedFiles(const std::string& mark) {
  std::map<std::string, Listed> files;
  size_t at = 0;
  bool heading = true;
  while (at < mark.size()) {
    const size_t end = mark.find('\n', at);
    // Each line must end in a newline, so a mark cut off within a line is refused.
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
    const std::string name = line.substr(0, space);
    std::string size = line.substr(space + 1), check;
    // "120 998877" splits into size 120 and check 998877. A trailing space with nothing after it
    // is refused here, so an empty check further down means that the line had no second field.
    if (const size_t second = size.find(' '); second != std::string::npos) {
      check = size.substr(second + 1);
      size.resize(second);
      if (!isDecimal(check, 10) || std::stoull(check) > UINT32_MAX) return std::nullopt;
    }
    // A name listed twice is refused, as is one outside the kept files, so the mark cannot steer
    // the later reads to other paths.
    if (!rt::isOneOf(name, df::keptFileNames()) || !isDecimal(size, 15) || files.count(name))
      return std::nullopt;
    Listed listed{static_cast<off_t>(std::stoll(size)), std::nullopt};
    if (!check.empty()) listed.check = static_cast<std::uint32_t>(std::stoull(check));
    files[name] = listed;
  }
  // Still set only when the mark was empty; a heading with no files after it gives an empty map
  // instead.
  if (heading) return std::nullopt;
  return files;
}

CopyJudgement unjudged(const std::string& why) {
  return {CopyState::Unjudged, why};
}

// A copy's name sorts as its moment: later than now's is dated ahead.
bool datedLaterThanNow(const std::string& folder) {
  // Only the moment is compared, without the number after it, so a second copy made within the
  // current second does not count as later.
  return folder.substr(0, kStampedName.size()) >
         copyFolderName(rt::momentForName(rt::localMomentNow()));
}

// Whole, not whole, or unjudged, its date aside.
CopyJudgement judgeWhole(const std::string& folder) {
  // An empty result means NotWhole, the default state. Errors that merely prevent reading give
  // Unjudged instead, so that the caller can report them.
  if (!isCopyFolderName(folder) || !rt::isTrustedFolder(folder)) return {};
  std::vector<rt::FolderEntry> entries;
  try {
    entries = rt::entriesIn(folder);
  } catch (const rt::RuntimeError& e) {
    return unjudged(rt::errorText(e.code()));
  }
  std::optional<std::string> mark;
  try {
    rt::StepRecord record = rt::StepRecord::open(folder + "/" + kWholeCopyMark);
    if (record.missing()) return {};
    if (record.refused()) return unjudged(kWholeCopyMark + " " + record.why());
    mark = record.readAll(kLongestMark);
    if (!mark) return unjudged(kWholeCopyMark + " " + record.why());
  } catch (const rt::RuntimeError& e) {
    return unjudged(kWholeCopyMark + ": " + rt::errorText(e.code()));
  }
  const std::optional<std::map<std::string, Listed>> listed = listedFiles(*mark);
  // The one extra entry is the mark itself: seven files listed need eight entries. With the count
  // equal and each entry found in the list below, no listed file can be missing.
  if (!listed || entries.size() != listed->size() + 1) return {};
  for (const rt::FolderEntry& entry : entries) {
    if (entry.name == kWholeCopyMark) continue;
    const auto file = listed->find(entry.name);
    if (file == listed->end() || entry.kind != rt::EntryKind::RegularFile ||
        entry.size != file->second.size)
      return {};
  }
  for (const auto& [name, file] : *listed) {
    // A file listed without a check has passed on its size alone.
    if (!file.check) continue;
    try {
      rt::OsFile copied = rt::OsFile::openRegular(folder + "/" + name);
      const std::uint32_t check = rt::checkOfFile(copied, static_cast<size_t>(file.size));
      copied.close();
      if (check != *file.check) return {};
    } catch (const rt::RuntimeError& e) {
      if (e.code() == rt::kDamagedFile) return {};  // grown since it was listed
      return unjudged(name + ": " + rt::errorText(e.code()));
    }
  }
  return {CopyState::Whole, {}};
}

}  // namespace

std::string copyFolderName(const std::string& momentStamp, int number) {
  return std::string(kCopyPrefix) + momentStamp + (number > 1 ? "-" + std::to_string(number) : "");
}

bool isCopyFolderName(const std::string& name) {
  if (name.size() < kStampedName.size()) return false;
  for (size_t i = 0; i < kStampedName.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kStampedName[i] == 'D' ? !digit : name[i] != kStampedName[i]) return false;
  }
  const int number = numberOf(name);
  // Building the name again from its number refuses other spellings: "-02" reads as 2 but would be
  // written "-2". "-1" fails the lower bound, since the first copy carries no number.
  return name.size() == kStampedName.size() || (number >= 2 && number <= kMostCopiesASecond &&
                                                name == copyFolderName(name.substr(7, 17), number));
}

std::string momentOfCopy(const std::string& folder) {
  // Accepts a path as well as a bare name: without a slash, rfind gives npos, and adding 1 wraps
  // to 0.
  const std::string name = folder.substr(folder.rfind('/') + 1);
  if (!isCopyFolderName(name)) return {};
  return name.substr(7, 10) + " " + name.substr(18, 2) + ":" + name.substr(20, 2) + ":" +
         name.substr(22, 2);
}

std::vector<std::string> copiesInDataFolder() {
  std::vector<std::string> copies;
  for (std::string& name : rt::folderNamesIn("."))
    if (isCopyFolderName(name)) copies.push_back(std::move(name));
  // The name's moment sorts as text; of one second, by the number after it.
  std::sort(copies.begin(), copies.end(), [](const std::string& a, const std::string& b) {
    // Both views stay within their names, since only names that passed isCopyFolderName are in the
    // list.
    const std::string_view stampA(a.data(), kStampedName.size()),
        stampB(b.data(), kStampedName.size());
    if (stampA != stampB) return stampA > stampB;
    // Compared as numbers, because as text "-9" would sort ahead of "-10".
    return numberOf(a) > numberOf(b);
  });
  return copies;
}

std::string wholeCopyMark(const std::vector<CopiedFile>& files) {
  std::string mark = kMarkHeading + "\n";
  // listedFiles reads this format back, so the two must change together.
  for (const CopiedFile& file : files)
    mark += file.name + " " + std::to_string(file.size) + " " + std::to_string(file.check) + "\n";
  return mark;
}

CopyJudgement judgeCopyFolder(const std::string& folder) {
  CopyJudgement judged = judgeWhole(folder);
  if (judged.state == CopyState::Whole && datedLaterThanNow(folder))
    judged.state = CopyState::Later;
  return judged;
}

bool isWholeCopy(const std::string& folder) {
  return judgeCopyFolder(folder).state == CopyState::Whole;
}

OlderCopies removeOlderCopies(size_t keep, const std::string& justMade) {
  OlderCopies result;
  std::vector<std::string> whole;
  for (const std::string& name : copiesInDataFolder()) {
    // Counted as whole without being judged, so neither a read error nor a clock set back can put
    // it in another list.
    if (name == justMade) {
      whole.push_back(name);
      continue;
    }
    const CopyJudgement judged = judgeCopyFolder(name);
    if (judged.state == CopyState::Whole) whole.push_back(name);
    if (judged.state == CopyState::Later) result.later.push_back(name);
    if (judged.state == CopyState::Unjudged)
      result.unjudged.push_back(name + " (" + judged.why + ")");
  }
  // The one just made counts among those kept, wherever its name sorts.
  std::vector<std::string> older;
  // Starts at 1 when the new copy was found, otherwise at 0. With `keep` 3 and four older whole
  // copies, the two newest of those stay and two go; with `keep` 0 the new one still stays.
  auto kept = static_cast<size_t>(std::count(whole.begin(), whole.end(), justMade));
  for (const std::string& name : whole) {
    if (name == justMade) continue;
    if (kept < keep) {
      ++kept;
      continue;
    }
    older.push_back(name);
  }
  // The list ran newest first; turned round, the oldest go first, so a removal that stops on an
  // error has spared the newer ones.
  std::reverse(older.begin(), older.end());
  // The mark goes first: a copy cut short here is no longer taken for whole.
  std::vector<std::string> names{kWholeCopyMark};
  names.insert(names.end(), df::keptFileNames().begin(), df::keptFileNames().end());
  for (const std::string& name : older)
    if (rt::removeFilesAndFolder(name, names)) result.removed.push_back(name);
  if (!older.empty()) rt::syncFolder(".");
  return result;
}

}  // namespace setup
