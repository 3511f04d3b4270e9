#pragma once
// Two whole data sets that differ in every file, for the put-back tests: the
// sample in the folder, and a copy of it changed throughout (one more member,
// a job renamed, a slot taken, another leading value, setting and history) in
// a folder of its own. A folder's set is told as one of the two or as a mix.

#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace testing_support {

using SetFiles = std::map<std::string, std::vector<std::uint8_t>>;

// The files of a data set in `folder` that are there (of the seven kept).
SetFiles setFilesIn(const std::filesystem::path& folder);
void putSetFiles(const std::filesystem::path& folder, const SetFiles& files);

struct TwoDataSets {
  SetFiles old;   // the sample, with a history
  SetFiles copy;  // the changed one
};
// Writes the old set into `dataFolder` and the copy into `copyFolder`.
TwoDataSets makeTwoDataSets(const std::filesystem::path& dataFolder,
                            const std::filesystem::path& copyFolder);

enum class SetState { Old, Copy, Mixed };
SetState stateOf(const SetFiles& now, const TwoDataSets& sets);

}  // namespace testing_support
