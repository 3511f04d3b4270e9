#include "datafiles/job_report.h"

#include <algorithm>
#include <array>
#include <bit>

#include "datafiles/job_history.h"
#include "datafiles/once_only_job.h"
#include "datafiles/slot_record.h"
#include "runtime/changes/step_record.h"
#include "runtime/files/os_file.h"

namespace df {

namespace {

// Low byte first: bytes 0-7 the line's offset, 8-11 its check, 12-15 the schedule check, 16-19 the
// bits of the total, 20-23 the value 1 when there is a total.
constexpr size_t kMarkLength = 24;
using Mark = std::array<std::uint8_t, kMarkLength>;

// A job's line is a few hundred bytes at most (its texts are fields of at most
// 135 bytes, each quote doubled): a line not ended within this is not ours.
constexpr size_t kLongestLine = 1024;

bool holdsJob(const SchedulePair& entry) {
  return entry.position != kNone;
}

// Members count from 1, so member 3 has bytes 48 to 71.
off_t markOffset(float person) {
  return (static_cast<off_t>(person) - 1) * static_cast<off_t>(kMarkLength);
}

void putLowFirst(Mark& mark, size_t at, std::uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) mark[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t lowFirst(const Mark& mark, size_t at, size_t width) {
  std::uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(mark[at + i]) << (8 * i);
  return value;
}

// Each note is on disk before the step it stands for goes on: after a power
// loss, a line in the history without its note would count again.
void writeMark(float person, const Mark& mark) {
  rt::OsFile file = rt::OsFile::openOrCreate(kReportsFile);
  file.writeAt(mark.data(), mark.size(), markOffset(person));
  file.syncToDisk();
  file.close();
}

// The line the history holds at `at`, its CR LF included; nothing where the
// file is missing or holds no whole line there.
std::optional<std::string> historyLineAt(off_t at) {
  if (at < 0 || !rt::fileExists(kHistoryFile)) return std::nullopt;
  rt::OsFile file = rt::OsFile::openRegular(kHistoryFile);
  std::string text(kLongestLine, '\0');
  text.resize(file.readAt(text.data(), text.size(), at));
  file.close();
  const size_t end = text.find("\r\n");
  if (end == std::string::npos) return std::nullopt;
  text.resize(end + 2);
  return text;
}

PendingReport noteOf(const Mark& mark) {
  PendingReport pending{static_cast<off_t>(lowFirst(mark, 0, 8)),
                        static_cast<std::uint32_t>(lowFirst(mark, 8, 4)),
                        static_cast<std::uint32_t>(lowFirst(mark, 12, 4)), std::nullopt};
  if (mark[20] == 1)
    pending.totalAfter = std::bit_cast<float>(static_cast<std::uint32_t>(lowFirst(mark, 16, 4)));
  pending.kind = mark[21] <= 3 ? static_cast<NoteKind>(mark[21]) : NoteKind::Report;
  pending.onceBack = mark[22] == 1;
  return pending;
}

// A note is trusted as every step record is (step_record.h); one that is not
// is reported and left, and holds nothing under way.
std::optional<PendingReport> noteFor(float person) {
  rt::StepRecord notes = rt::StepRecord::open(kReportsFile);
  if (!notes.trusted()) return std::nullopt;
  Mark mark{};
  const size_t read = notes.file().readAt(mark.data(), mark.size(), markOffset(person));
  notes.file().close();
  if (read != mark.size() || mark == Mark{}) return std::nullopt;
  return noteOf(mark);
}

// Puts the once-only job of a report taken back on its slot again, where
// the note says the take-back does so.
void putBackCutShort(RecordFile& calendar, const PendingReport& pending, const JobDone& line) {
  if (!pending.onceBack) return;
  DayTotals totals;
  if (const std::optional<rt::RuntimeError> failure = checkOnceOnlyFiles(totals)) throw *failure;
  putBackOnTheCalendar(calendar, totals, line.slot, line.job, -line.value, ownerOf(line),
                       {{}, pending.totalAfter});
}

// A step's line at the noted place is the member's own and of that step.
bool isStepsLine(const PendingReport& pending, const JobDone& line, float person) {
  if (ownerOf(line) != person) return false;
  return pending.kind == NoteKind::Report ? line.kind != LineKind::TakenBack
                                          : line.kind == LineKind::TakenBack;
}

}  // namespace

std::optional<JobDone> historyLineOf(off_t at, std::uint32_t lineCheck) {
  const std::optional<std::string> line = historyLineAt(at);
  if (!line || checkOf(*line) != lineCheck) return std::nullopt;
  History parsed = parseHistory(*line);
  if (parsed.jobs.size() != 1) return std::nullopt;
  return parsed.jobs.front();
}

std::uint32_t checkOf(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : bytes) {
    // Through unsigned char, because a signed char above 127 would spread its sign into the upper
    // bits and change the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

std::uint32_t scheduleCheckOf(const RecordFile& members) {
  std::string bytes;
  // Runs from the current job through the last schedule entry, two fields to an entry, on raw
  // bytes so that no decoding can hide a difference.
  for (int field = member::kCurrentJob; field < member::kFirstScheduleField + 2 * kScheduleLength;
       ++field) {
    const RecordFile::Bytes raw = members.getRaw(field);
    bytes.append(raw.begin(), raw.end());
  }
  return checkOf(bytes);
}

std::optional<PendingReport> pendingReportOf(float person) {
  std::optional<PendingReport> note = noteFor(person);
  if (note && note->kind == NoteKind::LastReport) return std::nullopt;
  return note;
}

std::optional<PendingReport> lastReportOf(float person) {
  std::optional<PendingReport> note = noteFor(person);
  if (note && note->kind != NoteKind::LastReport) return std::nullopt;
  return note;
}

void markReport(float person, const PendingReport& pending) {
  Mark mark{};
  putLowFirst(mark, 0, static_cast<std::uint64_t>(pending.lineAt), 8);
  putLowFirst(mark, 8, pending.lineCheck, 4);
  putLowFirst(mark, 12, pending.scheduleCheck, 4);
  if (pending.totalAfter) {
    putLowFirst(mark, 16, std::bit_cast<std::uint32_t>(*pending.totalAfter), 4);
    mark[20] = 1;
  }
  mark[21] = static_cast<std::uint8_t>(pending.kind);
  mark[22] = pending.onceBack ? 1 : 0;
  writeMark(person, mark);
}

void clearReport(float person) {
  if (noteFor(person)) writeMark(person, Mark{});
}

MemberRecord withScheduleMovedOn(MemberRecord record) {
  auto& list = record.schedule;
  // With no job waiting, the current job becomes job 1 at position 0.
  if (!holdsJob(list.front())) {
    record.currentJob = 1;
    record.currentPosition = 0;
    return record;
  }
  record.currentJob = list.front().job;
  record.currentPosition = list.front().position;
  // Closes the gap left by the first entry: 3 at 102, then 5 at 210 makes 3 current and 5 the new
  // first, with a blank entry filling the end.
  std::move(list.begin() + 1, list.end(), list.begin());
  list.back() = {1, kNone};
  return record;
}

MemberRecord withScheduleMovedBack(MemberRecord record, float job, float position) {
  auto& list = record.schedule;
  if (record.currentJob != 1 || record.currentPosition != 0) {
    std::move_backward(list.begin(), list.end() - 1, list.end());
    list.front() = {record.currentJob, record.currentPosition};
  }
  record.currentJob = job;
  record.currentPosition = position;
  return record;
}

void settleReport(RecordFile& members, RecordFile& calendar, float person) {
  const std::optional<PendingReport> pending = pendingReportOf(person);
  if (!pending) return;
  std::optional<JobDone> done = historyLineOf(pending->lineAt, pending->lineCheck);
  if (done && !isStepsLine(*pending, *done, person)) done.reset();
  const MemberRecord record = memberOfRecordRead(members);
  const bool scheduleAsFound = scheduleCheckOf(members) == pending->scheduleCheck;
  // What the step did not get to is done now, where its line counts and
  // the schedule is as the step found it.
  switch (pending->kind) {
    case NoteKind::Report:
      if (done && scheduleAsFound && record.currentJob == done->job &&
          record.currentPosition == done->slot) {
        if (holdsOnceOnlyJob(calendar, done->slot, done->job)) {
          DayTotals totals;
          if (const std::optional<rt::RuntimeError> failure = checkOnceOnlyFiles(totals))
            throw *failure;
          takeOffTheCalendar(calendar, totals, done->slot, done->job, {{}, pending->totalAfter});
        }
        setMemberFields(members, withScheduleMovedOn(record));
        members.writeHeldRecord();
        members.flushToDisk();
        if (isReport(*done)) {
          markReport(person, {pending->lineAt, pending->lineCheck, scheduleCheckOf(members),
                              std::nullopt, NoteKind::LastReport});
          return;
        }
      }
      break;
    case NoteKind::TakeBack:
      if (done && scheduleAsFound) {
        putBackCutShort(calendar, *pending, *done);
        setMemberFields(members, withScheduleMovedBack(record, done->job, done->slot));
        members.writeHeldRecord();
        members.flushToDisk();
      }
      break;
    case NoteKind::CreditTakenBack:
      if (done) putBackCutShort(calendar, *pending, *done);
      break;
    case NoteKind::LastReport:
      return;
  }
  clearReport(person);
}

MemberRecord readSettledMember(RecordFile& members, RecordFile& calendar, float person) {
  // The mark is looked at again by settleReport inside holdRecord, as another run may have settled
  // it in between.
  if (!pendingReportOf(person)) return readMember(members, person);
  members.holdRecord(person, [&] {
    settleReport(members, calendar, person);
    return false;
  });
  return memberOfRecordRead(members);
}

}  // namespace df
