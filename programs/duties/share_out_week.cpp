#include "programs/duties/share_out_week.h"

#include <algorithm>
#include <map>
#include <utility>

#include "datafiles/day_totals.h"
#include "datafiles/days.h"
#include "datafiles/job_credit.h"
#include "datafiles/job_history.h"
#include "datafiles/job_report.h"
#include "datafiles/member_schedule.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_records.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/duties/share_out_plan.h"
#include "runtime/clock/wall_clock.h"
#include "runtime/errors/runtime_error.h"

namespace duties {

namespace {

constexpr int kRecentDays = 28;

// A person number that fits no member record counts as nobody, so the slot is open to the
// share-out.
bool namesNobody(const df::SlotRecord& slot, float memberCount) {
  return !df::namesRecord(slot.person, memberCount);
}

bool isOpen(const df::SlotRecord& slot, float memberCount) {
  return slot.job != 1 && namesNobody(slot, memberCount);
}

// The values each member reported done since `since`, read from the
// history's end back to the first older job: the one place that reads the
// history for the share-out. `reachesBack`: whether the history holds a job
// older than `since`; where it does not, the date of its oldest job (or
// none), since before it there was nothing to compare.
struct DoneLately {
  std::vector<double> values;
  bool reachesBack = false;
  std::optional<df::Date> oldest;
};

DoneLately valuesDoneSince(float memberCount, const rt::LocalMoment& since) {
  DoneLately done{std::vector<double>(static_cast<size_t>(memberCount), 0), false, std::nullopt};
  const std::int64_t from = df::calendarSeconds(since);
  df::scanHistoryNewestFirst([&](const df::JobDone& job) {
    const std::optional<rt::LocalMoment> at = df::parseDoneAt(job.doneAt);
    if (!at) return false;
    if (df::calendarSeconds(*at) < from) {
      done.reachesBack = true;
      return false;
    }
    done.oldest = df::dateOf(*at);
    // A report taken back counts at its report's moment, which may be older.
    const df::JobCredit credit = df::creditOf(job);
    const std::optional<rt::LocalMoment> counts = df::parseDoneAt(credit.at);
    if (counts && df::calendarSeconds(*counts) >= from &&
        df::namesRecord(credit.member, memberCount))
      done.values[static_cast<size_t>(credit.member) - 1] += credit.value;
    return true;
  });
  return done;
}

// The last slot of day `day`'s list that the calendar holds.
float lastOfList(ShareOutFiles& files, const df::DayTotals& totals, int day) {
  // The smallest limit wins: an end pointer of 40, a block ending at 35 and 300 records give 35.
  // The last day has no block limit, only the file's end. A result below the day's first slot
  // means an empty list, and the caller's loop does not run.
  float last = totals.endPointer(day - 1);
  if (day < df::kDayCount) last = std::min(last, df::lastSlot(static_cast<float>(day)));
  return std::min(last, files.calendar.recordCount());
}

df::DayTotals loadDayTotals() {
  df::NumberFile file;
  file.openForReading(df::kDayTotalsFile);
  df::DayTotals totals;
  const df::TotalsLoadResult result = totals.load(file);
  file.close();
  // Without sound end pointers the lists' lengths are unknown, so the share-out stops here with an
  // error. The file is closed by then.
  if (result != df::TotalsLoadResult::Loaded)
    throw rt::RuntimeError(rt::kDamagedFile, df::kDayTotalsFile);
  return totals;
}

using SlotHolders = std::map<std::pair<float, float>, float>;  // (slot, job) -> person

// emplace keeps the first entry for a pair, and members are read in rising order, so a slot and
// job listed by two members go to the lower person number. The job is part of the key: an entry
// whose slot now has another job holds nothing.
void noteHeld(SlotHolders& held, float slot, float job, float person) {
  if (job != 1) held.emplace(std::pair{slot, job}, person);
}

}  // namespace

void openShareOutFiles(ShareOutFiles& files) {
  df::RecordFile counts;
  // The counts are read once and their file closed again; both stay as they are for the whole
  // share-out.
  df::openRosterCounts(counts);
  const df::RosterCounts rosterCounts = df::readRosterCounts(counts);
  counts.close();
  files.memberCount = rosterCounts.memberCount;
  files.jobCount = rosterCounts.jobCount;
  df::openCalendar(files.calendar);
  df::openMemberFile(files.members);
  df::openJobRoster(files.jobs);
}

void closeShareOutFiles(ShareOutFiles& files) {
  // Files that are not open are passed over, so this also serves after an opening that got only
  // part of the way.
  for (df::RecordFile* file : {&files.calendar, &files.members, &files.jobs})
    if (file->isOpen()) file->close();
}

rt::LocalMoment fourWeeksAgo() {
  return rt::localMomentDaysAgo(kRecentDays);
}

ShareOutWeek readShareOutWeek(ShareOutFiles& files, const rt::LocalMoment& doneSince) {
  return readShareOutWeek(files, doneSince, df::thisWeek(), df::readAwayPeriods());
}

ShareOutWeek readShareOutWeek(ShareOutFiles& files, const rt::LocalMoment& doneSince,
                              df::Week dates, const df::AwayPeriods& away) {
  ShareOutWeek week;
  week.dates = dates;
  const df::Date since = df::dateOf(doneSince);
  SlotHolders held;
  const DoneLately done = valuesDoneSince(files.memberCount, doneSince);
  // Days before the history began are nobody's: a member away in a data
  // set's first week owes nothing for the days before it.
  const df::Date fourWeeksEnd = since + std::chrono::days{27};
  const df::Date historyFrom =
      done.reachesBack ? since : done.oldest.value_or(fourWeeksEnd + std::chrono::days{1});
  for (float person = 1; person <= files.memberCount; ++person) {
    const df::MemberRecord record = df::readMember(files.members, person);
    WeekMember member;
    member.person = person;
    member.name = df::memberNameOfRecordRead(files.members);
    member.signOnFirst = record.currentJob == 1;
    member.freeEntries = df::freeScheduleEntries(record);
    member.doneLately = done.values[static_cast<size_t>(person) - 1];
    const int number = static_cast<int>(person);
    // The load adds four weeks of reports to a week of the calendar, and the
    // days it is compared over are those of the two.
    member.daysPresent = df::daysPresent(away, number, std::max(since, historyFrom), fourWeeksEnd) +
                         df::daysPresent(away, number, dates.monday, dates.sunday());
    member.presentThisWeek = 0;
    for (int day = 1; day <= 7; ++day)
      if (!df::isAway(away, number, dates.dateOfDay(day)))
        member.presentThisWeek =
            static_cast<std::uint8_t>(member.presentThisWeek | 1U << (day - 1));
    week.members.push_back(member);
    noteHeld(held, record.currentPosition, record.currentJob, person);
    for (const df::SchedulePair& entry : record.schedule)
      noteHeld(held, entry.position, entry.job, person);
  }

  const df::DayTotals totals = loadDayTotals();
  for (int day = 1; day <= df::kDayCount; ++day) {
    const float last = lastOfList(files, totals, day);
    for (float slotNumber = df::firstSlot(static_cast<float>(day)); slotNumber <= last;
         ++slotNumber) {
      const df::SlotRecord slot = df::readSlot(files.calendar, slotNumber);
      const double value = slot.decodedValue();
      if (df::namesRecord(slot.person, files.memberCount)) {
        week.members[static_cast<size_t>(slot.person) - 1].onCalendar += value;
        continue;
      }
      if (!isOpen(slot, files.memberCount)) continue;
      OpenSlot open{slotNumber, day, slot.job, value, std::nullopt};
      if (const auto holder = held.find({slotNumber, slot.job}); holder != held.end()) {
        open.heldBy = holder->second;
        week.members[static_cast<size_t>(holder->second) - 1].onCalendar += value;
      }
      week.open.push_back(std::move(open));
    }
  }
  return week;
}

Proposal proposeShareOut(ShareOutWeek week) {
  std::vector<ShareCandidate> candidates;
  for (const WeekMember& member : week.members)
    candidates.push_back({member.load(), member.signOnFirst ? 0 : member.freeEntries,
                          static_cast<double>(member.daysPresent), member.presentThisWeek});
  std::vector<ShareJob> jobs;
  std::vector<size_t> planned;  // the open slots the plan shares out
  for (size_t i = 0; i < week.open.size(); ++i) {
    if (week.open[i].heldBy) continue;
    jobs.push_back({week.open[i].value, week.open[i].day});
    planned.push_back(i);
  }
  const SharePlan plan = planShareOut(candidates, jobs);
  Proposal proposal{std::move(week), {}, plan.loadAfter};
  for (const OpenSlot& slot : proposal.week.open) proposal.personOf.push_back(slot.heldBy);
  for (size_t j = 0; j < planned.size(); ++j)
    if (plan.takerOf[j])
      proposal.personOf[planned[j]] = proposal.week.members[*plan.takerOf[j]].person;
  return proposal;
}

Placed placeJob(ShareOutFiles& files, const OpenSlot& open, float person, float todaysBase,
                PlacementLog* log) {
  PlacedChange change{open.slot, open.job, person, std::nullopt, std::nullopt, false};
  Placed outcome = Placed::Given;
  if (!open.heldBy) {
    try {
      files.members.updateRecord(person, [&] {
        outcome = Placed::Given;
        change.before.reset();
        // A report of this member's that was cut short counts before the
        // list changes under it.
        df::settleReport(files.members, files.calendar, person);
        df::MemberRecord member = df::memberOfRecordRead(files.members);
        if (member.currentJob == 1 || df::freeScheduleEntries(member) < 1) {
          outcome = Placed::MemberCannot;
          return;
        }
        const df::SlotRecord slot = df::readSlot(files.calendar, open.slot);
        if (slot.job != open.job || !namesNobody(slot, files.memberCount)) {
          outcome = Placed::SlotChanged;
          return;
        }
        change.before = member;
        df::giveJob(member, open.slot, open.job, todaysBase);
        change.after = member;
        // Sets only what the update changed: the other bytes go back as read.
        df::setChangedMemberFields(files.members, member);
      });
    } catch (const rt::RuntimeError&) {
      // A write that failed may have stored part of the record: noted, so
      // that it is taken back with the rest.
      if (log != nullptr && change.before) log->push_back(change);
      throw;
    }
    if (outcome != Placed::Given) return outcome;
  }
  // Noted before the slot is written, so that a write that fails is taken
  // back too.
  if (log != nullptr) log->push_back(change);
  const bool listed = !open.heldBy;
  files.calendar.updateRecord(open.slot, [&] {
    outcome = Placed::Given;
    const df::SlotRecord slot = df::slotOfRecordRead(files.calendar);
    const bool free = slot.job == open.job && namesNobody(slot, files.memberCount);
    if (log != nullptr) log->back().slotGiven = free;
    if (!free) {
      outcome = listed ? Placed::ListedOnly : Placed::SlotChanged;
      return;
    }
    files.calendar.setInt(df::slot::kPerson, person);
  });
  return outcome;
}

}  // namespace duties
