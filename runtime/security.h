#pragma once
// The security number setting. PLANNER.CFG in the current directory holds lines
// `name = value`; blank lines and lines starting with '#' are ignored. The line
// `security = HASH` holds a crypt(3) hash of the number's canonical text (its
// print form without sign place and trailing blank: "4711", "-3", "2.5").
// The number itself is never stored, shown or logged.

#include <optional>
#include <string>

namespace rt {

inline const std::string kPlannerSettingsFile = "PLANNER.CFG";

// The `security` hash of the settings file (of its last security line), or
// nullopt when the file is missing, unreadable, not a regular file of at most
// kSmallFileLimit bytes, or has no valid security line. It is read through the
// file layer under the error trap, like a data file.
std::optional<std::string> readSecurityHash(const std::string& path = kPlannerSettingsFile);

// True when `number` is the number the hash was made of.
bool securityNumberMatches(const std::string& hash, float number);

// A new yescrypt hash of `number`, as SETUP writes it.
std::string makeSecurityHash(float number);

}  // namespace rt
