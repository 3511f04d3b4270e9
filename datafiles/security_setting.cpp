#include "datafiles/security_setting.h"

#include <crypt.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"
#include "runtime/terminal/number_form.h"

namespace df {

namespace {

std::optional<std::string> cryptHash(const std::string& phrase, const std::string& setting) {
  auto data = std::make_unique<crypt_data>();
  const char* result = crypt_r(phrase.c_str(), setting.c_str(), data.get());
  std::optional<std::string> hash;
  if (result != nullptr && result[0] != '*') hash = result;
  explicit_bzero(data.get(), sizeof(crypt_data));
  return hash;
}

PhraseHasher currentHasher = cryptHash;

bool allOf(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

constexpr std::string_view kCrypt64 =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// What follows the last '$' of a whole hash of each `$` method, and the fewest
// '$' such a hash holds (so the salt is not missing before it).
struct DollarMethod {
  std::string_view prefix;
  size_t hashLength;
  int dollars;
  std::string_view alphabet = kCrypt64;
};
constexpr DollarMethod kDollarMethods[] = {
    {"$y$", 43, 4},
    {"$gy$", 43, 4},
    {"$7$", 43, 3},
    {"$2a$", 53, 3},
    {"$2b$", 53, 3},
    {"$2x$", 53, 3},
    {"$2y$", 53, 3},
    {"$6$", 86, 3},
    {"$5$", 43, 3},
    {"$sha1$", 28, 4},
    {"$md5", 22, 3},
    {"$1$", 22, 3},
    {"$3$", 32, 3, "0123456789abcdef"},
};

// The form of a whole hash of its method, told without hashing. A number
// written in plain text, which crypt would take for an old two-letter DES
// salt, is no 13-character DES hash.
bool isWholeHash(std::string_view hash) {
  if (hash.empty()) return false;
  // Legacy methods are still verified, so a setting in one of them still works.
  const int known = crypt_checksalt(std::string(hash).c_str());
  if (known != CRYPT_SALT_OK && known != CRYPT_SALT_METHOD_LEGACY) return false;
  if (hash[0] == '_') return hash.size() == 20 && allOf(hash.substr(1), kCrypt64);  // BSDi
  if (hash[0] != '$')  // DES, and bigcrypt's further blocks of 11
    return hash.size() >= 13 && (hash.size() - 13) % 11 == 0 && allOf(hash, kCrypt64);
  for (const DollarMethod& method : kDollarMethods) {
    if (!hash.starts_with(method.prefix)) continue;
    std::string_view tail = hash.substr(hash.rfind('$') + 1);
    auto dollars = std::count(hash.begin(), hash.end(), '$');
    return dollars >= method.dollars && tail.size() == method.hashLength &&
           allOf(tail, method.alphabet);
  }
  return false;
}

}  // namespace

PhraseHasher replacePhraseHasher(PhraseHasher hasher) {
  PhraseHasher previous = currentHasher;
  currentHasher = hasher ? hasher : cryptHash;
  return previous;
}

std::optional<std::string> readSecurityHash(const std::string& path) {
  std::string content;
  try {
    content = rt::trapped([&] { return rt::readWholeFile(path); });
  } catch (const rt::RuntimeError&) {
    return std::nullopt;  // missing or unreadable: the caller says so on the screen
  }
  return securityHashIn(content);
}

std::optional<std::string> securityHashIn(const std::string& content) {
  std::optional<std::string> hash;
  std::string_view rest = content;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line ends
    line = rt::trimBlanks(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (rt::trimBlanks(line.substr(0, eq)) != "security") continue;
    hash = std::string(rt::trimBlanks(line.substr(eq + 1)));  // the last such line counts
  }
  if (!hash || !isWholeHash(*hash)) return std::nullopt;
  return hash;
}

SecurityCheck checkSecurityNumber(const std::string& hash, float number) {
  std::optional<std::string> result = currentHasher(rt::canonicalNumberText(number), hash);
  if (!result) return SecurityCheck::SettingRefused;
  return *result == hash ? SecurityCheck::Matches : SecurityCheck::DoesNotMatch;
}

std::string makeSecurityHash(float number) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    throw rt::RuntimeError(rt::kDeviceIoError, kPlannerSettingsFile);
  std::optional<std::string> hash = currentHasher(rt::canonicalNumberText(number), salt);
  if (!hash) throw rt::RuntimeError(rt::kDeviceIoError, kPlannerSettingsFile);
  return *hash;
}

}  // namespace df
