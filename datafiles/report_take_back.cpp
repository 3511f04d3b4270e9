#include "datafiles/report_take_back.h"

#include <set>
#include <tuple>

#include "datafiles/day_totals.h"
#include "datafiles/job_report.h"
#include "datafiles/slot_record.h"
#include "runtime/clock/wall_clock.h"

namespace df {

namespace {

using ReportKey = std::tuple<float, std::string, float, float>;  // member, moment, job, slot

ReportKey keyOf(const JobDone& report) {
  return {report.member, report.doneAt, report.job, report.slot};
}

struct FoundReport {
  std::optional<JobDone> report;
  bool takenBack = false;
};

// The newest report of `member` made at `when`, read from the history's end
// back to four weeks ago; whether a take-back names it (met before it).
FoundReport findReport(float member, const std::string& when) {
  const std::int64_t since =
      calendarSeconds(rt::localMomentNow()) - std::int64_t{kTakeBackDays} * 24 * 60 * 60;
  std::multiset<ReportKey> takenBack;
  FoundReport found;
  scanHistoryNewestFirst([&](const JobDone& line) {
    const std::optional<rt::LocalMoment> at = parseDoneAt(line.doneAt);
    if (!at || calendarSeconds(*at) < since) return false;
    if (line.member != member) return true;
    if (line.kind == LineKind::TakenBack) {
      takenBack.insert({line.member, line.report, line.job, line.slot});
      return true;
    }
    if (!isReport(line) || line.doneAt != when) return true;
    const auto back = takenBack.find(keyOf(line));
    if (back != takenBack.end()) {
      takenBack.erase(back);
      found.takenBack = true;
      return true;
    }
    found = {line, false};
    return false;
  });
  return found;
}

JobDone takeBackLineOf(const JobDone& report, float owner) {
  JobDone line = report;
  line.doneAt = rt::isoMomentText(rt::localMomentNow());
  line.value = report.value == 0 ? 0 : -report.value;  // never "-0"
  line.kind = LineKind::TakenBack;
  line.forMember = owner;
  if (line.forName.empty()) line.forName = report.name;
  line.report = report.doneAt;
  return line;
}

// Leaves the owner's note as `last` (the member's last report) or clear.
void leaveNote(float owner, const std::optional<PendingReport>& last) {
  if (last) {
    markReport(owner, *last);
  } else {
    clearReport(owner);
  }
}

// The take-back of `report` under the hold of its owner's record, which
// `files.members` holds: `full` moves the schedule back. `last` is the note
// of the member's last report, left as it was where the step does not take
// that report back.
void takeBackHeld(const TakeBackFiles& files, const JobDone& report, bool full,
                  const std::optional<PendingReport>& last, TakeBackResult& result) {
  const float owner = ownerOf(report);
  const MemberRecord onFile = memberOfRecordRead(files.members);
  result.report = report;
  result.now = onFile;
  result.onceOnly = report.kind == LineKind::DoneOnce;
  DayTotals totals;
  if (result.onceOnly) {
    result.failure = checkOnceOnlyFiles(totals);
    if (result.failure) {
      result.outcome = TakeBackOutcome::TotalsCannotTakeIt;
      return;
    }
  }
  result.line = takeBackLineOf(report, owner);
  PendingReport pending{0,
                        0,
                        scheduleCheckOf(files.members),
                        std::nullopt,
                        full ? NoteKind::TakeBack : NoteKind::CreditTakenBack,
                        result.onceOnly};
  result.failure = appendJobDone(result.line, [&](off_t lineAt, std::string_view line) {
    pending.lineAt = lineAt;
    pending.lineCheck = checkOf(line);
    markReport(owner, pending);
  });
  if (result.failure) {
    result.outcome = TakeBackOutcome::NotRecorded;
    leaveNote(owner, last);
    return;
  }
  result.outcome = TakeBackOutcome::TakenBack;
  if (result.onceOnly) {
    try {
      const auto writeDownTotal = [&](float totalAfter) {
        pending.totalAfter = totalAfter;
        markReport(owner, pending);
      };
      result.back = putBackOnTheCalendar(files.calendar, totals, report.slot, report.job,
                                         report.value, owner, {writeDownTotal, {}});
    } catch (const rt::RuntimeError& e) {
      // Taken back; the job stays off the calendar.
      if (e.code() == rt::kFileInUse) throw;
      result.failure = e;
    }
  }
  if (full) {
    result.now = withScheduleMovedBack(onFile, report.job, report.slot);
    result.scheduleMovedBack = true;
    setMemberFields(files.members, result.now);
    files.members.writeHeldRecord();
    files.members.flushToDisk();
  }
  leaveNote(owner, full ? std::nullopt : last);
}

// The member's last report, where it is `report` and the schedule is still
// as that report left it.
bool isUnchangedLastReport(const RecordFile& members, float owner, const JobDone& report) {
  const std::optional<PendingReport> last = lastReportOf(owner);
  if (!last || scheduleCheckOf(members) != last->scheduleCheck) return false;
  const std::optional<JobDone> line = historyLineOf(last->lineAt, last->lineCheck);
  return line && keyOf(*line) == keyOf(report);
}

}  // namespace

TakeBackResult takeBackLastReport(const TakeBackFiles& files, float person) {
  TakeBackResult result;
  files.members.holdRecord(person, [&] {
    result = {};
    settleReport(files.members, files.calendar, person);
    result.now = memberOfRecordRead(files.members);
    const std::optional<PendingReport> last = lastReportOf(person);
    if (!last) return false;
    const std::optional<JobDone> report = historyLineOf(last->lineAt, last->lineCheck);
    if (!report || !isReport(*report) || ownerOf(*report) != person) return false;
    result.report = *report;
    if (scheduleCheckOf(files.members) != last->scheduleCheck) {
      result.outcome = TakeBackOutcome::ScheduleChanged;
      return false;
    }
    takeBackHeld(files, *report, true, last, result);
    return false;
  });
  return result;
}

TakeBackResult takeBackReport(const TakeBackFiles& files, float memberCount, float member,
                              const std::string& when) {
  TakeBackResult result;
  const FoundReport first = findReport(member, when);
  if (!first.report) {
    result.outcome =
        first.takenBack ? TakeBackOutcome::AlreadyTakenBack : TakeBackOutcome::NoSuchReport;
    return result;
  }
  const float owner = ownerOf(*first.report);
  if (!namesRecord(owner, memberCount)) {
    result.report = *first.report;
    return result;
  }
  files.members.holdRecord(owner, [&] {
    result = {};
    settleReport(files.members, files.calendar, owner);
    // Again under the hold: a take-back meanwhile holds the same record.
    const FoundReport found = findReport(member, when);
    if (!found.report) {
      result.outcome =
          found.takenBack ? TakeBackOutcome::AlreadyTakenBack : TakeBackOutcome::NoSuchReport;
      return false;
    }
    const bool full = isUnchangedLastReport(files.members, owner, *found.report);
    takeBackHeld(files, *found.report, full, lastReportOf(owner), result);
    return false;
  });
  return result;
}

}  // namespace df
