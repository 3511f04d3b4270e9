#pragma once
// Renaming a file without ever replacing another: a file kept aside (an old
// HISTORY.CSV when a new data set is made) must not wipe out one kept before.

#include <string>

namespace rt {

// Renames `from` to `to`, flushing the folder to disk. False, changing
// nothing, when a file named `to` is in place; error 53 when `from` is missing.
bool renameWithoutReplacing(const std::string& from, const std::string& to);

}  // namespace rt
