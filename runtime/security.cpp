#include "runtime/security.h"

#include <crypt.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "runtime/number_form.h"
#include "runtime/os_file.h"
#include "runtime/runtime_error.h"

namespace rt {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// crypt_r marks failure with a hash starting with '*'. A whole hash gives, for
// any phrase, a hash of its own length: a bare salt or a number written in
// plain text (which crypt would take for an old two-letter salt) does not.
bool isValidHash(const std::string& hash) {
  if (hash.empty() || hash[0] == '*') return false;
  auto data = std::make_unique<crypt_data>();
  const char* probe = crypt_r("", hash.c_str(), data.get());
  return probe != nullptr && probe[0] != '*' && std::strlen(probe) == hash.size();
}

// The setting's text; nullopt where there is no regular file of at most
// kSmallFileLimit bytes to read.
std::optional<std::string> settingsText(const std::string& path) {
  try {
    OsFile file = OsFile::openRegular(path);
    std::string text = file.readAll(kSmallFileLimit);
    file.close();
    return text;
  } catch (const RuntimeError&) {
    return std::nullopt;  // the caller reports a missing or unreadable setting
  }
}

}  // namespace

std::optional<std::string> readSecurityHash(const std::string& path) {
  std::optional<std::string> content = settingsText(path);
  if (!content) return std::nullopt;
  std::istringstream in(*content);
  std::optional<std::string> hash;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view text = trim(line);
    if (text.empty() || text[0] == '#') continue;
    size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    if (trim(text.substr(0, eq)) != "security") continue;
    hash = std::string(trim(text.substr(eq + 1)));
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
