#include "programs/ledger/week_snapshot.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "datafiles/calendar_dates.h"
#include "datafiles/data_files.h"
#include "datafiles/encoding.h"
#include "datafiles/job_credit.h"
#include "datafiles/job_history.h"
#include "datafiles/record_file.h"
#include "datafiles/security_setting.h"
#include "datafiles/slot_record.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"

namespace ledger {

namespace {

std::vector<std::string> snapshotFiles() {
  std::vector<std::string> files = df::dataFileNames();
  files.push_back(df::kHistoryFile);
  files.push_back(df::kAwayFile);
  return files;
}

size_t indexOf(const std::string& name) {
  const std::vector<std::string> files = snapshotFiles();
  return static_cast<size_t>(std::find(files.begin(), files.end(), name) - files.begin());
}

// FNV-1a, 64 bits: the same text gives the same name on every machine.
std::string identityOf(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    // The cast keeps bytes from 128 up from being sign-extended where char is signed, which would
    // change the hash between platforms. The multiplication is meant to wrap at 64 bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string name;
  // Takes four bits at a time from the top, so the name always has 16 digits, leading zeros
  // included.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

// 0 for a Monday, 6 for a Sunday.
int daysSinceMonday(std::chrono::sys_days date) {
  // c_encoding counts from Sunday as 0, so Sunday gives 6 % 7 = 6, Monday 7 % 7 = 0 and Wednesday
  // 9 % 7 = 2.
  return static_cast<int>((std::chrono::weekday{date}.c_encoding() + 6) % 7);
}

// Slots read from the calendar file at a time: 40 KB, a few reads for the
// whole calendar at its largest.
constexpr size_t kBlockSlots = 4096;

}  // namespace

CalendarDate dateInWeekOf(const rt::LocalMoment& moment, int weekday) {
  using namespace std::chrono;
  const sys_days today =
      year_month_day{year{moment.year}, month{static_cast<unsigned>(moment.month)},
                     day{static_cast<unsigned>(moment.day)}};
  const sys_days monday = today - days{daysSinceMonday(today)};
  // Adding days to a day count carries over month and year ends: for 2026-12-30, a Wednesday,
  // Monday is 2026-12-28 and weekday 5 gives 2027-01-01.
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

HeldWeek::HeldWeek(std::optional<float> member)
    // Writers wait while the files are read, so every file is of one moment.
    : held_(rt::trapped([] { return rt::LockedFileSet(snapshotFiles(), rt::LockKind::Shared); })) {
  facts_.member = member;
  // A new data set gets a new security setting, a hash with salt of its own.
  if (const std::optional<std::string> hash = df::readSecurityHash())
    facts_.setIdentity = identityOf(*hash);
  facts_.secondsSinceEpoch = rt::secondsSinceEpochNow();
  facts_.moment = rt::localMomentNow();
  if (!record_.refresh()) throw rt::RuntimeError(rt::kDamagedFile, df::kDayTotalsFile);
  if (member) {
    facts_.memberName = record_.memberName(*member);
    if (const std::optional<df::MemberRecord> theirs = record_.memberRecord(*member)) {
      theirs_.push_back({theirs->currentJob, theirs->currentPosition});
      theirs_.insert(theirs_.end(), theirs->schedule.begin(), theirs->schedule.end());
    }
  }
  for (int day = 1; day <= 9; ++day) lists_[static_cast<size_t>(day - 1)] = record_.listOf(day);
  readAwayPeriods();
  takeFirstPass();
}

// Who is away which day of this week, from the periods held with the rest.
void HeldWeek::readAwayPeriods() {
  const std::optional<std::string> content =
      rt::trapped([&] { return held_.read(indexOf(df::kAwayFile), rt::kSmallFileLimit); });
  if (content) {
    const std::optional<df::AwayPeriods> periods = df::awayPeriodsIn(*content);
    if (!periods) throw rt::RuntimeError(rt::kDamagedFile, df::kAwayFile);
    awayPeriods_ = *periods;
  }
  const df::Week week{df::mondayOf(df::dateOf(facts_.moment))};
  for (const df::AwayPeriod& period : awayPeriods_) {
    const float member = static_cast<float>(period.member);
    if (period.last < week.monday || period.first > week.sunday()) continue;
    if (facts_.member && *facts_.member != member) continue;
    if (facts_.away.empty() || facts_.away.back().member != member)
      facts_.away.push_back({member, record_.memberName(member).value_or("(UNKNOWN)"), {}});
    for (int day = 1; day <= 7; ++day)
      if (df::isAway(awayPeriods_, period.member, week.dateOfDay(day)))
        facts_.away.back().days[static_cast<size_t>(day - 1)] = true;
  }
  if (!facts_.member) return;
  const int member = static_cast<int>(*facts_.member);
  bool awayAllWeek = true;
  for (int day = 1; day <= 7; ++day) {
    const bool away = df::isAway(awayPeriods_, member, week.dateOfDay(day));
    facts_.days[static_cast<size_t>(day - 1)].memberAway = away;
    awayAllWeek = awayAllWeek && away;
  }
  // A job of the whole week or of any day is theirs while they are there on
  // some day of it.
  facts_.days[7].memberAway = facts_.days[8].memberAway = awayAllWeek;
}

bool HeldWeek::counts(int day, const SlotEntry& slot) const {
  if (!facts_.member) return true;
  if (slot.person != *facts_.member || facts_.days.at(static_cast<size_t>(day - 1)).memberAway)
    return false;
  // A slot that names the member is theirs only where their record points at
  // it with its job, as SIGNON offers it: a full list drops an entry that the
  // calendar still gives them, and a day arranged again leaves an entry at a
  // slot that holds another job now.
  return std::any_of(theirs_.begin(), theirs_.end(), [&](const df::SchedulePair& entry) {
    return entry.position == slot.slot && entry.job == slot.job;
  });
}

// Each day's count and total, and the members' share: the value on the
// calendar of each member, and the value done in the last 7 days of the
// calendar, counted in one pass over the history.
void HeldWeek::takeFirstPass() {
  const float members = record_.memberCount();
  const size_t count = df::namesRecord(1, members) ? static_cast<size_t>(members) : 0;
  std::vector<double> onCalendar(count), done(count);
  for (int day = 1; day <= 9; ++day) {
    WeekDay& each = facts_.days[static_cast<size_t>(day - 1)];
    each.number = day;
    each.total = facts_.member ? 0 : record_.totals().dayTotal(day - 1);
    double theirs = 0;
    // Every slot counts for the share, the member's alone for the day.
    Slots slots(*this, day, Slots::kEveryone);
    for (std::optional<SlotEntry> slot = slots.next(); slot; slot = slots.next()) {
      if (df::namesRecord(slot->person, members))
        onCalendar[static_cast<size_t>(slot->person) - 1] += slot->value;
      if (!counts(day, *slot)) continue;
      ++each.slots;
      if (holdsAJob(*slot)) ++each.jobs;
      theirs += static_cast<double>(slot->value);
    }
    if (facts_.member) each.total = static_cast<float>(theirs);
  }
  const std::int64_t weekAgo = df::calendarSeconds(facts_.moment) - 7 * 24 * 60 * 60;
  df::scanHistory([&](const df::JobDone& job) {
    const df::JobCredit credit = df::creditOf(job);  // a report taken back counts nowhere
    const std::optional<rt::LocalMoment> at = df::parseDoneAt(credit.at);
    if (df::namesRecord(credit.member, members) && at && df::calendarSeconds(*at) >= weekAgo)
      done[static_cast<size_t>(credit.member) - 1] += credit.value;
  });
  // Marked as LEDGER's share marks them: per day present.
  std::vector<MemberShare> perMember(count);
  for (size_t i = 0; i < count; ++i) {
    perMember[i].onCalendar.value = onCalendar[i];
    perMember[i].lastSevenDays.value = done[i];
  }
  const std::vector<ShareMarks> marks = marksPerDayPresent(
      perMember, daysPresentOf(members, awayPeriods_, df::dateOf(facts_.moment), std::nullopt));
  for (size_t i = 0; i < count; ++i) {
    const float member = static_cast<float>(i + 1);
    facts_.averageOnCalendar += static_cast<float>(onCalendar[i] / static_cast<double>(count));
    facts_.averageDoneLastSevenDays += static_cast<float>(done[i] / static_cast<double>(count));
    if (facts_.member && *facts_.member != member) continue;
    const df::Date monday = df::mondayOf(df::dateOf(facts_.moment));
    facts_.shares.push_back({member, record_.memberName(member).value_or("(UNKNOWN)"),
                             static_cast<float>(onCalendar[i]), static_cast<float>(done[i]),
                             df::daysPresent(awayPeriods_, static_cast<int>(i + 1), monday,
                                             monday + std::chrono::days{6}),
                             marks[i].onCalendar, marks[i].lastSevenDays});
  }
}

SlotEntry HeldWeek::entryOf(float slot, const std::uint8_t* bytes) {
  const df::SlotRecord record = df::slotOfBytes(bytes);
  SlotEntry entry;
  entry.slot = slot;
  entry.job = record.job;
  auto description = descriptions_.find(record.job);
  if (description == descriptions_.end())
    description = descriptions_.emplace(record.job, record_.jobDescription(record.job)).first;
  entry.description = description->second;
  entry.value = record.decodedValue();
  entry.person = record.person;
  auto name = names_.find(record.person);
  if (name == names_.end())
    name = names_.emplace(record.person, record_.memberName(record.person)).first;
  entry.name = name->second;
  entry.once = record.frequency == df::kOnce;
  entry.frequency = record.frequency;
  return entry;
}

HeldWeek::Slots::Slots(HeldWeek& week, int day, bool everyone)
    : week_(week), day_(day), everyone_(everyone) {
  const SlotRange list = week.lists_.at(static_cast<size_t>(day - 1));
  next_ = list.first;
  last_ = list.last;
}

std::optional<SlotEntry> HeldWeek::Slots::next() {
  while (next_ <= last_) {
    if (next_ >= blockFirst_ + static_cast<float>(blockSlots_) || next_ < blockFirst_) {
      const size_t wanted = std::min(kBlockSlots, static_cast<size_t>(last_ - next_) + 1);
      block_.resize(wanted * df::kSlotRecordLength);
      const off_t at = static_cast<off_t>(next_ - 1) * df::kSlotRecordLength;
      const size_t read = rt::trapped([&] {
        return week_.held_.file(indexOf(df::kCalendarFile))
            .readAt(block_.data(), block_.size(), at);
      });
      blockFirst_ = next_;
      blockSlots_ = read / df::kSlotRecordLength;
      // The list was cut to the file's length when it was read, and nobody
      // writes it while it is held: a short read is a damaged file.
      if (blockSlots_ == 0) throw rt::RuntimeError(rt::kDamagedFile, df::kCalendarFile);
    }
    const size_t index = static_cast<size_t>(next_ - blockFirst_);
    SlotEntry entry = week_.entryOf(next_, block_.data() + index * df::kSlotRecordLength);
    ++next_;
    if (everyone_ || week_.counts(day_, entry)) return entry;
  }
  return std::nullopt;
}

void HeldWeek::forEachSlot(int day, const std::function<void(const SlotEntry&)>& each) {
  Slots slots(*this, day);
  for (std::optional<SlotEntry> slot = slots.next(); slot; slot = slots.next()) each(*slot);
}

void HeldWeek::release() {
  record_.close();
  held_.release();
}

}  // namespace ledger
