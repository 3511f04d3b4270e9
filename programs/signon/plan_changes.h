#pragma once
// SIGNON's questions for the changes of plan: at "HAVE YOU DONE YOUR CURRENT
// JOB", B for a job another member did and S for a job skipped this week
// (the manager's, with the security number); at "DO YOU WISH TO SELECT YOUR
// CURRENT JOB", T to take back the member's last report. A reply the
// question knew before means what it meant.

#include <optional>
#include <string>

#include "datafiles/record_file.h"
#include "programs/signon/job_done.h"
#include "runtime/terminal/console.h"

namespace signon {

inline constexpr const char* kHowDoneHint =
    "(B: ANOTHER MEMBER DID IT; S: SKIP IT THIS WEEK, WITH THE SECURITY NUMBER)";

// How the current job is to be reported, for a reply B or S: the member who
// did it, or a skip once the security number is right; nothing where the
// member gave up or the number was wrong (said so).
std::optional<ReportAs> askHowDone(rt::Console& console, df::RecordFile& members, float memberCount,
                                   const std::string& reply);

// The line offering T where the member has a last report and the schedule
// is still as it left it; empty otherwise.
std::string takeBackHint(df::RecordFile& members, float person);

// The member's last report taken back, and what came of it, on the screen.
void takeBackOnScreen(rt::Console& console, df::RecordFile& members, df::RecordFile& calendar,
                      float person);

}  // namespace signon
