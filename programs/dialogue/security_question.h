#pragma once
// The security number asked for where a choice needs it (SETUP's replacing
// choices, DUTIES' share-out): not echoed, and checked as PLANNER checks it,
// against the setting in PLANNER.CFG. What a program says about the answer is
// its own.

#include <string_view>

#include "runtime/terminal/console.h"

namespace dialogue {

enum class SecurityAnswer {
  Right,
  Wrong,
  // PLANNER.CFG is missing or holds no valid setting: nothing was asked.
  NoSetting,
  // The setting looked whole, so the number was asked, but libcrypt refused
  // it when hashing: the set is guarded by a number nobody can give, and no
  // reply passes.
  SettingRefused,
};

SecurityAnswer askSecurityNumber(rt::Console& console, std::string_view question);

}  // namespace dialogue
