#pragma once
// What SIGNON and LEDGER say of a report taken back, or of why it was not.

#include <string>
#include <vector>

#include "datafiles/report_take_back.h"

namespace dialogue {

// The reason a take-back was refused, a sentence for `whose` ("MEMBER 2, BEA").
std::string whyNotTakenBack(const df::TakeBackResult& result, const std::string& whose);

// What a take-back did: the report taken back, the current job again, and
// where a once-only job is now; sentences to wrap.
std::vector<std::string> takenBackLines(const df::TakeBackResult& result);

}  // namespace dialogue
