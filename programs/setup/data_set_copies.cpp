/*
 * Keeps copies of the data set as folders, judges whether one can be put back, and puts it back. A
 * set travels as one Contents vector in the order of keptFileNames(), with an absent file as
 * nullopt, and problemOf relies on those positions by number. Reading and writing are apart: the
 * set is read under locks together with its moment, then writeCopy puts the bytes on disk, and a
 * name already taken sends the caller back to read again. A put-back judges the copy before it
 * locks the current set, and keeps that set before it replaces it.
 */
#include "programs/setup/data_set_copies.h"

#include <unistd.h>

#include <algorithm>

#include "datafiles/data_files.h"
#include "datafiles/data_set_checks.h"
#include "datafiles/day_totals.h"
#include "datafiles/encoding.h"
#include "datafiles/member_record.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/file_set.h"
#include "runtime/files/folders.h"
#include "runtime/files/os_file.h"
#include "runtime/files/wall_clock.h"

namespace setup {

namespace {

using Contents = std::vector<std::optional<std::string>>;

// PLANNER refuses a DATA3 or PLANNER.CFG beyond this size.
constexpr size_t kLargestTextFile = rt::kSmallFileLimit;

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Writes the copy into a hidden folder, then gives it the name of the moment
// it was read; nullopt, with nothing left, where a copy of the same second has
// that name already (read again, the copy gets the moment after).
std::optional<std::string> writeCopy(rt::Console& console, const Contents& contents,
                                     const rt::LocalMoment& moment) {
  // The process number keeps two SETUPs running at once out of each other's hidden folder: process
  // 4711 writes into .BACKUP-4711.PART.
  const std::string part = ".BACKUP-" + std::to_string(::getpid()) + ".PART";
  rt::removeFolder(part);  // left by a copy of this process number that crashed
  try {
    rt::makeFolder(part);
    std::vector<CopiedFile> copied;
    for (size_t i = 0; i < df::keptFileNames().size(); ++i) {
      // A file the data set lacks is left out of the folder and of the mark, so the mark lists
      // only what was really written, with its size in bytes.
      if (!contents[i]) continue;
      rt::writeNewFile(inFolder(part, df::keptFileNames()[i]), *contents[i]);
      copied.push_back({df::keptFileNames()[i], contents[i]->size()});
    }
    // Written last: the mark that the copy is whole and SETUP's.
    rt::writeNewFile(inFolder(part, kWholeCopyMark), wholeCopyMark(copied));
    const std::string name = copyFolderName(rt::momentForName(moment));
    try {
      rt::renameFolder(part, name);
      return name;
    } catch (const rt::RuntimeError& e) {
      // Only a name already taken is handled here; the flow then drops out of both try blocks to
      // the removal below. Another error goes on to the outer handler, which removes the hidden
      // folder and tells the user.
      if (e.code() != rt::kFileAlreadyExists) throw;
    }
  } catch (const rt::RuntimeError&) {
    rt::removeFolder(part);
    console.printLine({"NO GOOD - THE COPY COULD NOT BE WRITTEN. WHAT WAS WRITTEN OF IT HAS BEEN"});
    console.printLine({"REMOVED; THE DATA SET IS AS IT WAS."});
    console.flush();
    throw;
  }
  rt::removeFolder(part);
  return std::nullopt;
}

// How long a copy that found its second taken waits before it reads again.
constexpr double kNextSecondWait = 0.2;

// Keeps the order of the set's paths, so entry i is the file of keptFileNames()[i] as long as the
// set was opened in that order, as it is throughout here.
Contents readSet(rt::LockedFileSet& set) {
  Contents contents;
  for (size_t i = 0; i < set.paths().size(); ++i) contents.push_back(set.read(i));
  return contents;
}

// Whole records only: the division is done in integers before the cast, so 100 bytes at a length
// of 30 count as 3, not 3.33.
float recordsOf(const std::string& content, size_t length) {
  return static_cast<float>(content.size() / length);
}

float countAt(const std::string& counts, size_t offset) {
  return df::decodeInt16(reinterpret_cast<const std::uint8_t*>(counts.data()) + offset);
}

// What stops a copy from being put back, in the words of the screen; empty
// when nothing does. `judged` receives the counts.
std::string problemOf(const Contents& contents, const std::string& folder, CopyContents& judged) {
  const std::vector<std::string>& names = df::keptFileNames();
  // The last name is the history, the one file a copy may lack. Past this loop the first six
  // entries can be dereferenced without a further check.
  for (size_t i = 0; i + 1 < names.size(); ++i)
    if (!contents[i]) return "THERE IS NO " + names[i] + " IN IT";
  const std::string& calendar = *contents[0];
  const std::string& totals = *contents[1];
  const std::string& jobs = *contents[2];
  const std::string& counts = *contents[3];
  const std::string& members = *contents[4];
  const std::string damaged = " IN IT IS DAMAGED";

  // Runs parallel to recordNames below: the same four files in the same order, so that a bad
  // length is reported under the right name. A size that is no multiple of the record length means
  // a record is cut short. An empty file passes this test, as 0 leaves no remainder.
  const std::pair<const std::string*, size_t> recordFiles[] = {
      {&calendar, df::kSlotRecordLength},
      {&jobs, df::kJobRecordLength},
      {&counts, df::kRosterCountsRecordLength},
      {&members, df::kMemberRecordLength}};
  const std::string* recordNames[] = {&df::kCalendarFile, &df::kJobRosterFile,
                                      &df::kRosterCountsFile, &df::kMemberFile};
  for (size_t i = 0; i < 4; ++i)
    if (recordFiles[i].first->size() % recordFiles[i].second != 0) return *recordNames[i] + damaged;
  // Answers from the bytes in memory whether a file has at least `count` records. The inner lambda
  // keeps a reference to the content, so it must not outlive `contents`.
  auto holds = [](const std::string& content, size_t length) -> df::HoldsRecords {
    return [&content, length](float count) { return count <= recordsOf(content, length); };
  };
  std::optional<std::string> file = df::damageInRecordCounts(
      holds(calendar, df::kSlotRecordLength), holds(jobs, df::kJobRecordLength),
      holds(counts, df::kRosterCountsRecordLength));
  if (file) return *file + damaged;
  // The two counts are 16-bit integers side by side: members at byte 0, jobs at byte 2.
  const df::RosterCounts rosterCounts{countAt(counts, 0), countAt(counts, 2)};
  file = df::damageInRosterCounts(rosterCounts, holds(jobs, df::kJobRecordLength));
  if (!file) file = df::damageInMemberCount(rosterCounts, holds(members, df::kMemberRecordLength));
  if (file) return *file + damaged;

  df::NumberFile totalsFile;
  totalsFile.openText(df::kDayTotalsFile, totals);
  df::DayTotals dayTotals;
  // Starts as a result other than Loaded, so a text over the size limit, which is never parsed,
  // and one that stops on a bad token both end up reported as damaged below.
  df::TotalsLoadResult loaded = df::TotalsLoadResult::EmptyAtStart;
  try {
    if (totals.size() <= kLargestTextFile) loaded = dayTotals.load(totalsFile);
  } catch (const rt::RuntimeError& e) {
    if (e.code() != rt::kTypeMismatch) throw;  // a token that is no number
  }
  if (loaded != df::TotalsLoadResult::Loaded) return df::kDayTotalsFile + damaged;
  // The size is tested on the bytes read, but the security line is read from the file itself,
  // which is why this function needs the folder as well as the contents.
  if (contents[5]->size() > kLargestTextFile ||
      !df::readSecurityHash(inFolder(folder, df::kPlannerSettingsFile)))
    return df::kPlannerSettingsFile + " IN IT HOLDS NO VALID SECURITY LINE";

  // Filled in only once nothing is wrong; on an earlier return the counts stay as the caller had
  // them.
  judged.memberCount = rosterCounts.memberCount;
  judged.jobCount = rosterCounts.jobCount;
  judged.hasHistory = contents[6].has_value();
  return {};
}

Contents readCopy(const std::string& folder) {
  std::vector<std::string> paths;
  for (const std::string& name : df::keptFileNames()) paths.push_back(inFolder(folder, name));
  rt::LockedFileSet copy =
      rt::trapped([&] { return rt::LockedFileSet(paths, rt::LockKind::Shared); });
  return readSet(copy);
}

}  // namespace

std::string keepCopy(rt::Console& console) {
  for (;;) {
    rt::LockedFileSet set =
        rt::trapped([] { return rt::LockedFileSet(df::keptFileNames(), rt::LockKind::Shared); });
    // Taken while the locks are held, so the name tells the moment of the bytes read just after
    // it.
    const rt::LocalMoment moment = rt::localMomentNow();
    const Contents contents = readSet(set);
    // Let go before the slow part: writing the copy and waiting for the next second need only the
    // bytes in memory, and the stations can go on working.
    set.release();
    if (std::optional<std::string> name = writeCopy(console, contents, moment)) return *name;
    console.env().sleepFor(kNextSecondWait);
  }
}

CopyContents judgeCopy(const std::string& folder) {
  CopyContents judged;
  if (!rt::folderExists(folder)) {
    judged.problem = "THERE IS NO FOLDER " + folder;
    return judged;
  }
  judged.problem = problemOf(readCopy(folder), folder, judged);
  return judged;
}

std::string putBackCopy(rt::Console& console, const std::string& folder) {
  if (!rt::folderExists(folder)) throw rt::RuntimeError(rt::kPathFileAccessError, folder);
  const Contents copy = readCopy(folder);
  CopyContents judged;
  // Judged here even when the caller has called judgeCopy: no lock spans the two calls, so the
  // folder may have changed while the user was answering. The bytes read above are the ones put in
  // place below.
  if (!problemOf(copy, folder, judged).empty()) throw rt::RuntimeError(rt::kDamagedFile, folder);

  rt::LockedFileSet current =
      rt::trapped([] { return rt::LockedFileSet(df::keptFileNames(), rt::LockKind::Exclusive); });
  // Where the folder holds nothing of a data set yet, there is nothing to keep.
  std::optional<std::string> kept;
  // Unlike keepCopy, this loop holds its locks throughout, waits included. Released in between, a
  // station could change the set after it was copied, and the replacement would lose that change.
  for (;;) {
    const rt::LocalMoment moment = rt::localMomentNow();
    const Contents now = readSet(current);
    if (std::none_of(now.begin(), now.end(), [](const auto& file) { return file.has_value(); })) {
      // An empty name still counts as a value, so the result can be dereferenced at the end;
      // nullopt would mean that the name was taken.
      kept = "";
      break;
    }
    if ((kept = writeCopy(console, now, moment))) break;
    console.env().sleepFor(kNextSecondWait);
  }
  try {
    // When this fails, the copy kept just above stays in the data folder; nothing here removes it.
    current.replaceAll(copy);
  } catch (const rt::RuntimeError&) {
    console.printLine({"NO GOOD - THE COPY COULD NOT BE PUT BACK; THE DATA SET IS AS IT WAS."});
    console.flush();
    throw;
  }
  return *kept;
}

}  // namespace setup
