#include "runtime/security.h"

#include <crypt.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "runtime/error_trap.h"
#include "runtime/number_form.h"
#include "runtime/os_file.h"
#include "runtime/runtime_error.h"

namespace rt {

namespace {

// crypt_r marks failure with a hash starting with '*'. A whole hash gives, for
// any phrase, a hash of its own length: a bare salt or a number written in
// plain text (which crypt would take for an old two-letter salt) does not.
bool isValidHash(const std::string& hash) {
  if (hash.empty() || hash[0] == '*') return false;
  auto data = std::make_unique<crypt_data>();
  const char* probe = crypt_r("", hash.c_str(), data.get());
  return probe != nullptr && probe[0] != '*' && std::strlen(probe) == hash.size();
}

}  // namespace

std::optional<std::string> readSecurityHash(const std::string& path) {
  std::string content;
  try {
    content = trapped([&] { return readWholeFile(path); });
  } catch (const RuntimeError&) {
    return std::nullopt;  // missing or unreadable: the caller says so on the screen
  }
  std::optional<std::string> hash;
  std::string_view rest = content;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CR LF line ends
    line = trimBlanks(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (trimBlanks(line.substr(0, eq)) != "security") continue;
    hash = std::string(trimBlanks(line.substr(eq + 1)));  // the last such line counts
  }
  if (!hash || !isValidHash(*hash)) return std::nullopt;
  return hash;
}

bool securityNumberMatches(const std::string& hash, float number) {
  auto data = std::make_unique<crypt_data>();
  std::string text = canonicalNumberText(number);
  const char* result = crypt_r(text.c_str(), hash.c_str(), data.get());
  bool match = result != nullptr && result[0] != '*' && std::strlen(result) == hash.size() &&
               std::memcmp(result, hash.data(), hash.size()) == 0;
  explicit_bzero(data.get(), sizeof(crypt_data));
  return match;
}

std::string makeSecurityHash(float number) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    throw RuntimeError(kDeviceIoError, kPlannerSettingsFile);
  auto data = std::make_unique<crypt_data>();
  std::string text = canonicalNumberText(number);
  const char* result = crypt_r(text.c_str(), salt, data.get());
  if (result == nullptr || result[0] == '*')
    throw RuntimeError(kDeviceIoError, kPlannerSettingsFile);
  std::string hash(result);
  explicit_bzero(data.get(), sizeof(crypt_data));
  return hash;
}

}  // namespace rt
