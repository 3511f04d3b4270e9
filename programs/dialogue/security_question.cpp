/*
 * Reads the stored hash, asks for the number without echoing it, and turns the outcome of the
 * check into a SecurityAnswer.
 */
#include "programs/dialogue/security_question.h"

#include <optional>
#include <string>

#include "datafiles/security_setting.h"

namespace dialogue {

SecurityAnswer askSecurityNumber(rt::Console& console, std::string_view question) {
  const std::optional<std::string> hash = df::readSecurityHash();
  // Tested before the question, so nobody types a number that there is nothing to check against.
  if (!hash) return SecurityAnswer::NoSetting;
  const float reply = console.askSecretNumber(question);
  switch (df::checkSecurityNumber(*hash, reply)) {
    case df::SecurityCheck::Matches:
      return SecurityAnswer::Right;
    case df::SecurityCheck::DoesNotMatch:
      return SecurityAnswer::Wrong;
    case df::SecurityCheck::SettingRefused:
      break;
  }
  return SecurityAnswer::SettingRefused;
}

}  // namespace dialogue
