#pragma once
// LEDGER's "THE MEMBERS' SHARE": one line for each member with the jobs the
// weekly calendar assigns them (all nine day lists), the jobs they reported
// done in the last 7 days and in all (HISTORY.CSV), each as a count and a sum
// of values, and the group's average. A value far from the average is marked,
// so that an uneven share shows at a glance.

#include <string>
#include <vector>

#include "datafiles/job_history.h"
#include "programs/ledger/public_record.h"
#include "runtime/terminal/console.h"

namespace ledger {

struct Share {
  float jobs = 0;
  float value = 0;
  void add(float jobValue) {
    jobs += 1;
    value += jobValue;
  }
};

struct MemberShare {
  Share onCalendar, lastSevenDays, inAll;
};

// A value above one and a half times the average is HIGH, one below half of
// it LOW; with an average of 0 nothing is marked.
enum class Mark { None, High, Low };
Mark markOf(float value, float average);

// The shares of members 1 to `memberCount` from the history, given the slots
// assigned to members (person number and value) and the time 7 days ago
// (ISO 8601 text, as the history keeps it).
struct Assignment {
  float person = 0;
  float value = 0;
};
std::vector<MemberShare> sharesOf(float memberCount, const std::vector<Assignment>& onCalendar,
                                  const df::History& history, const std::string& sevenDaysAgo);

void showMembersShare(rt::Console& console, PublicRecord& record);

}  // namespace ledger
