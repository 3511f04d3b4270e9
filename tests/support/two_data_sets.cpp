/*
 * Makes two data sets with known differences and tells which of them a folder holds. A set is a
 * map from file name to bytes; makeTwoDataSets writes the sample to disk, reads it back as the old
 * set, edits a copy in memory and writes that to the second folder. stateOf then compares a later
 * reading with both.
 */
#include "support/two_data_sets.h"

#include "datafiles/data_set_builder.h"
#include "runtime/files/os_file.h"
#include "support/record_bytes.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {

const char* const kKept[] = {"DATA4",    "DATA3",       "JOBS2",      "COUNTER5",
                             "RECORDS1", "PLANNER.CFG", "HISTORY.CSV"};

}  // namespace

SetFiles setFilesIn(const fs::path& folder) {
  SetFiles files;
  // An absent file gets no entry, which keeps it distinct from an empty one.
  for (const char* name : kKept)
    if (fs::is_regular_file(folder / name)) files[name] = readBytes(folder / name);
  return files;
}

void putSetFiles(const fs::path& folder, const SetFiles& files) {
  for (const char* name : kKept) {
    // Removing first means a kept file that the set lacks is gone afterwards; other files in the
    // folder stay.
    fs::remove(folder / name);
    const auto file = files.find(name);
    if (file != files.end()) writeBytes(folder / name, file->second);
  }
}

TwoDataSets makeTwoDataSets(const fs::path& dataFolder, const fs::path& copyFolder) {
  TwoDataSets sets;
  {
    // The sample is written to the current directory, so it is switched for this block alone; a
    // relative dataFolder resolves correctly again after it.
    ScopedCwd in(dataFolder);
    df::writeDataSet(df::samplePlan());
  }
  writeText(dataFolder / "HISTORY.CSV", "DAY,PERSON\r\n2,1\r\n");
  sets.old = setFilesIn(dataFolder);
  sets.copy = sets.old;
  // Four records of ten bytes precede slot 5, and its job starts at offset 4, so this is byte 44,
  // the low byte.
  sets.copy["DATA4"][4 * 10 + 4] = 0x02;  // slot 5 holds job 2 (of value 0)
  sets.copy["DATA3"] = {};
  const std::string totals =
      " 7  1  0  100  0  200  0  300  0  400  0  500  0  600  0  700  0  800  0 \r\n";
  sets.copy["DATA3"].assign(totals.begin(), totals.end());
  sets.copy["JOBS2"][139 + 0] = 'Z';
  std::vector<std::uint8_t>& counts = sets.copy["COUNTER5"];
  // The member count rises to match the record appended below.
  ++counts[0];
  const Bytes zed = padded("", 10);
  Bytes member(zed);
  Bytes name = padded("ZED", 43);
  member.insert(member.end(), name.begin(), name.end());
  member.resize(83, ' ');
  member.insert(member.end(), {0x01, 0x00, 0x00, 0x00});
  // Eleven entries of four bytes complete the record: 10 + 43 + 30 + 4 + 44 = 131.
  for (int e = 0; e < 11; ++e) member.insert(member.end(), {0x01, 0x00, 0xFF, 0x7F});
  sets.copy["RECORDS1"].insert(sets.copy["RECORDS1"].end(), member.begin(), member.end());
  const std::string setting = "# the copy\n";
  sets.copy["PLANNER.CFG"].insert(sets.copy["PLANNER.CFG"].end(), setting.begin(), setting.end());
  const std::string history = "DAY,PERSON\r\n3,2\r\n4,2\r\n";
  sets.copy["HISTORY.CSV"].assign(history.begin(), history.end());
  fs::create_directories(copyFolder);
  putSetFiles(copyFolder, sets.copy);
  return sets;
}

// The maps must agree in names and bytes, so one missing file is enough for Mixed.
SetState stateOf(const SetFiles& now, const TwoDataSets& sets) {
  if (now == sets.old) return SetState::Old;
  if (now == sets.copy) return SetState::Copy;
  return SetState::Mixed;
}

}  // namespace testing_support
