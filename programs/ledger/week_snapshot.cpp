#include "programs/ledger/week_snapshot.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "datafiles/data_files.h"
#include "datafiles/job_credit.h"
#include "datafiles/job_history.h"
#include "datafiles/record_file.h"
#include "datafiles/security_setting.h"
#include "runtime/changes/file_set.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"

namespace ledger {

namespace {

std::vector<std::string> snapshotFiles() {
  std::vector<std::string> files = df::dataFileNames();
  files.push_back(df::kHistoryFile);
  return files;
}

// FNV-1a, 64 bits: the same text gives the same name on every machine.
std::string identityOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string name;
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

// The value on the calendar of each member, and the value done in the last 7
// days of the calendar, counted in one pass over the history.
void fillShares(WeekSnapshot& week, PublicRecord& record) {
  const float members = record.memberCount();
  const size_t count = df::namesRecord(1, members) ? static_cast<size_t>(members) : 0;
  std::vector<double> onCalendar(count), done(count);
  for (const WeekDay& day : week.days)
    for (const SlotEntry& slot : day.slots)
      if (df::namesRecord(slot.person, members))
        onCalendar[static_cast<size_t>(slot.person) - 1] += slot.value;
  const std::int64_t weekAgo = df::calendarSeconds(week.moment) - 7 * 24 * 60 * 60;
  df::scanHistory([&](const df::JobDone& job) {
    const df::JobCredit credit = df::creditOf(job);  // a report taken back counts nowhere
    const std::optional<rt::LocalMoment> at = df::parseDoneAt(credit.at);
    if (df::namesRecord(credit.member, members) && at && df::calendarSeconds(*at) >= weekAgo)
      done[static_cast<size_t>(credit.member) - 1] += credit.value;
  });
  for (size_t i = 0; i < count; ++i) {
    const float member = static_cast<float>(i + 1);
    week.averageOnCalendar += static_cast<float>(onCalendar[i] / static_cast<double>(count));
    week.averageDoneLastSevenDays += static_cast<float>(done[i] / static_cast<double>(count));
    if (week.member && *week.member != member) continue;
    week.shares.push_back({member, record.memberName(member).value_or("(UNKNOWN)"),
                           static_cast<float>(onCalendar[i]), static_cast<float>(done[i])});
  }
}

// 0 for a Monday, 6 for a Sunday.
int daysSinceMonday(std::chrono::sys_days date) {
  return static_cast<int>((std::chrono::weekday{date}.c_encoding() + 6) % 7);
}

}  // namespace

CalendarDate dateInWeekOf(const rt::LocalMoment& moment, int weekday) {
  using namespace std::chrono;
  const sys_days today =
      year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                     day{static_cast<unsigned>(moment.day)}};
  const sys_days monday = today - days{daysSinceMonday(today)};
  const year_month_day date{monday + days{weekday - 1}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string dateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

bool holdsAJob(const SlotEntry& slot) {
  return slot.description.has_value() && slot.job != 1;
}

WeekSnapshot takeWeekSnapshot(std::optional<float> member) {
  WeekSnapshot week;
  week.member = member;
  // A new data set gets a new security setting, a hash with salt of its own.
  week.setIdentity = identityOf(df::readSecurityHash().value_or("jobshare"));
  // Writers wait while the files are read, so every file is of one moment.
  rt::LockedFileSet held =
      rt::trapped([] { return rt::LockedFileSet(snapshotFiles(), rt::LockKind::Shared); });
  week.secondsSinceEpoch = rt::secondsSinceEpochNow();
  week.moment = rt::localMomentNow();
  PublicRecord record;
  if (!record.refresh()) throw rt::RuntimeError(rt::kDamagedFile, df::kDayTotalsFile);
  if (member) week.memberName = record.memberName(*member);
  // All nine lists are read first, for the share needs every slot.
  std::array<WeekDay, 9> all;
  for (int day = 1; day <= 9; ++day) {
    WeekDay& each = all[static_cast<size_t>(day - 1)];
    each.number = day;
    each.total = record.totals().dayTotal(day - 1);
    const SlotRange list = record.listOf(day);
    for (float slot = list.first; slot <= list.last; ++slot)
      each.slots.push_back(record.entryOf(slot));
  }
  week.days = all;
  fillShares(week, record);
  if (member) {
    for (WeekDay& day : week.days) {
      std::vector<SlotEntry> theirs;
      day.total = 0;
      for (const SlotEntry& slot : day.slots) {
        if (slot.person != *member) continue;
        theirs.push_back(slot);
        day.total += slot.value;
      }
      day.slots = std::move(theirs);
    }
  }
  record.close();
  held.release();
  return week;
}

}  // namespace ledger
