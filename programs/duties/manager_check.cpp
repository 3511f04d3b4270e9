/*
 * Turns the answer to the security question into yes or no, and tells the user when it is no. A
 * missing or refused setting counts as no.
 */
#include "programs/duties/manager_check.h"

#include <string>

#include "programs/dialogue/security_question.h"

namespace duties {

bool managerKnowsTheSecurityNumber(rt::Console& console, std::string_view whatStays) {
  // With "ITS VALUE STAYS 5." the refusal reads "GO SEE THE MANAGER: ITS VALUE STAYS 5."
  const std::string stays = whatStays.empty() ? "" : ": " + std::string(whatStays);
  switch (dialogue::askSecurityNumber(console, "WHAT IS YOUR SECURITY NUMBER")) {
    case dialogue::SecurityAnswer::Right:
      return true;
    case dialogue::SecurityAnswer::Wrong:
      console.printLine({"GO SEE THE MANAGER", stays});
      return false;
    case dialogue::SecurityAnswer::NoSetting:
    case dialogue::SecurityAnswer::SettingRefused:
      break;
  }
  console.printLine({"NO VALID SECURITY SETTING IN PLANNER.CFG: GO SEE THE MANAGER"});
  if (!whatStays.empty()) console.printLine({whatStays});
  return false;
}

}  // namespace duties
