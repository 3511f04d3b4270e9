#pragma once
// The security number setting. PLANNER.CFG in the current directory holds lines
// `name = value`; blank lines and lines starting with '#' are ignored. The line
// `security = HASH` holds a crypt(3) hash of the number's canonical text (its
// print form without sign place and trailing blank: "4711", "-3", "2.5").
// The number itself is never stored, shown or logged.
//
// A slow hash (SETUP writes yescrypt) costs tens of milliseconds, so a run
// hashes once: reading the setting checks its form without hashing, and the
// one hash is the check of the reply.

#include <optional>
#include <string>

namespace df {

inline const std::string kPlannerSettingsFile = "PLANNER.CFG";

// The `security` hash of the settings file (of its last security line), or
// nullopt when the file is missing, unreadable, not a regular file of at most
// kSmallFileLimit bytes, or has no security line of a whole hash: a method libcrypt knows, and the
// hash part of that method's length and alphabet. It is read through the file layer under the error
// trap, like a data file, and hashes nothing.
std::optional<std::string> readSecurityHash(const std::string& path = kPlannerSettingsFile);

// The same of the settings file's content as read (a copy's, say).
std::optional<std::string> securityHashIn(const std::string& content);

// SettingRefused: libcrypt could not hash with the setting after all (its
// parameters are damaged in a way only hashing shows).
enum class SecurityCheck { Matches, DoesNotMatch, SettingRefused };

// Whether `number` is the number the hash was made of. Hashes once.
SecurityCheck checkSecurityNumber(const std::string& hash, float number);

// A new yescrypt hash of `number`, as SETUP writes it.
std::string makeSecurityHash(float number);

// Every hash goes through one function, crypt_r unless a test puts a counting
// fake in its place: the hash of `phrase` with `setting`, or nullopt when
// libcrypt refuses the setting.
using PhraseHasher = std::optional<std::string> (*)(const std::string& phrase,
                                                    const std::string& setting);
// Puts `hasher` in place (nullptr: crypt_r) and gives the one it replaces.
PhraseHasher replacePhraseHasher(PhraseHasher hasher);

}  // namespace df
