#pragma once
// LEDGER's "THE MEMBERS' SHARE": one line for each member with the jobs the
// weekly calendar assigns them (all nine day lists), the jobs they reported
// done in the last 7 days and in all (HISTORY.CSV), each as a count and a sum
// of values, and the group's average. A value far from the group's per day
// present is marked, so that an uneven share shows at a glance and a member
// back from a holiday is not marked LOW for the days away; the members who
// were away some days are listed with their days present.

#include <optional>
#include <string>
#include <vector>

#include "datafiles/away_periods.h"
#include "datafiles/calendar_dates.h"
#include "datafiles/job_history.h"
#include "programs/ledger/public_record.h"
#include "runtime/terminal/console.h"

namespace ledger {

// Sums in double: a history of years adds hundreds of thousands of values.
struct Share {
  double jobs = 0;
  double value = 0;
  void add(double jobValue, double count = 1) {
    jobs += count;
    value += jobValue;
  }
};

struct MemberShare {
  Share onCalendar, lastSevenDays, inAll;
};

// A value above one and a half times the average is HIGH, one below half of
// it LOW; with an average of 0 nothing is marked.
enum class Mark { None, High, Low };
Mark markOf(double value, double average);

// The shares of members 1 to `memberCount`, with what the calendar assigns
// them (person number and value of each slot) and nothing done yet.
struct Assignment {
  float person = 0;
  float value = 0;
};
std::vector<MemberShare> calendarShares(float memberCount,
                                        const std::vector<Assignment>& onCalendar);

// Counts a job done into its member's share (a job of a member no longer on
// the roster counts for nobody): in all, and in the last 7 days when it was
// done at `weekAgo` (calendar seconds, df::calendarSeconds) or later.
void countJobDone(std::vector<MemberShare>& shares, const df::JobDone& done, std::int64_t weekAgo);

// The moment 7 days of the calendar before `now`, in calendar seconds.
std::int64_t weekBefore(const rt::LocalMoment& now);

// Each column's average over the members (all 0 for nobody).
MemberShare averageOf(const std::vector<MemberShare>& shares);

// A member's days present in each period of the share: this week (Monday to
// Sunday, the calendar's), the last 7 days up to today, and in all: from the
// day of the first report (none: today) to today.
struct DaysPresent {
  int thisWeek = 0, lastSevenDays = 0, inAll = 0;
};
std::vector<DaysPresent> daysPresentOf(float memberCount, const df::AwayPeriods& away,
                                       df::Date today, std::optional<df::Date> firstReport);
// The period in all is as long for every member: the days of it.
bool awaySomeDay(const DaysPresent& days, const DaysPresent& whole);

// Each member's marks: the value per day present of each period against the
// group's (the sum of the values over the sum of the days present). A member
// present on no day of a period is not marked for it.
struct ShareMarks {
  Mark onCalendar = Mark::None, lastSevenDays = Mark::None, inAll = Mark::None;
};
std::vector<ShareMarks> marksPerDayPresent(const std::vector<MemberShare>& shares,
                                           const std::vector<DaysPresent>& days);

void showMembersShare(rt::Console& console, PublicRecord& record);

}  // namespace ledger
