/*
 * Joins the calendar, the rosters and the day totals into what the ledger's screens show. The
 * constructor opens four record files, which the object holds until close(). refresh() has to run
 * before the queries: it loads the roster counts that member and job numbers are checked against,
 * and the end pointers that bound each day's list. entryOf gathers one slot with its job and
 * member, and slotLine sets that out under the columns of listHeading.
 */
#include "programs/ledger/public_record.h"

#include <algorithm>
#include <cmath>

#include "datafiles/days.h"
#include "datafiles/member_record.h"
#include "datafiles/number_file.h"
#include "datafiles/roster_writing.h"
#include "datafiles/slot_record.h"
#include "programs/dialogue/number_column.h"
#include "programs/dialogue/screen.h"
#include "runtime/terminal/number_form.h"

namespace ledger {

namespace {

constexpr size_t kDescriptionColumn = 28;
constexpr size_t kNameColumn = 12;

// Heading and entries both pass through here, which keeps them in line. Callers give the value
// already 7 wide, so the once-only mark begins after 5 + 2 + 4 + 2 + 28 + 7 + 2 + 19 + 2 = 71
// columns.
std::string listLine(std::string_view slot, std::string_view job, std::string_view description,
                     std::string_view value, std::string_view person, std::string_view once) {
  return dialogue::withoutTrailingBlanks(
      dialogue::rightAligned(slot, 5) + "  " + dialogue::rightAligned(job, 4) + "  " +
      dialogue::leftAligned(description, kDescriptionColumn) + std::string(value) + "  " +
      dialogue::leftAligned(person, 7 + kNameColumn) + "  " + std::string(once));
}

}  // namespace

PublicRecord::PublicRecord() {
  df::openCalendar(calendar_);
  df::openJobRoster(jobs_);
  df::openRosterCounts(counts_);
  df::openMemberFile(members_);
}

void PublicRecord::close() {
  calendar_.close();
  jobs_.close();
  counts_.close();
  members_.close();
}

bool PublicRecord::refresh() {
  // The counts are renewed even when the totals then fail to load and the result is false.
  rosterCounts_ = df::readRosterCounts(counts_);
  df::NumberFile file;
  file.openForReading(df::kDayTotalsFile);
  const df::TotalsLoadResult result = totals_.load(file);
  file.close();
  return result == df::TotalsLoadResult::Loaded;
}

SlotRange PublicRecord::listOf(int dayNumber) {
  const float day = static_cast<float>(dayNumber);
  // Days count from 1 and the end pointers from 0, hence dayNumber - 1.
  float last = std::floor(totals_.endPointer(dayNumber - 1));
  // Two limits apply to the end pointer: the day's own block, except for day 9, which may outgrow
  // it, and the records that the calendar file really holds.
  if (dayNumber < 9) last = std::min(last, df::lastSlot(day));
  last = std::min(last, calendar_.recordCount());
  return {df::firstSlot(day), last};
}

float PublicRecord::nextSlotOf(int dayNumber) const {
  // A Monday whose end pointer is 1 gives slot 2. The max covers a pointer lying further back than
  // the slot before the day's block, so the result is not in an earlier day.
  const float next = std::max(std::floor(totals_.endPointer(dayNumber - 1)) + 1,
                              df::firstSlot(static_cast<float>(dayNumber)));
  if (dayNumber < 9 && next > df::lastSlot(static_cast<float>(dayNumber))) return 0;
  return next;
}

std::optional<std::string> PublicRecord::memberName(float personNumber) {
  if (!df::namesRecord(personNumber, rosterCounts_.memberCount)) return std::nullopt;
  // The name is taken from the record last read, so this read must stay directly before it.
  members_.readRecord(personNumber);
  return df::memberNameOfRecordRead(members_);
}

std::optional<df::MemberRecord> PublicRecord::memberRecord(float personNumber) {
  if (!df::namesRecord(personNumber, rosterCounts_.memberCount)) return std::nullopt;
  members_.readRecord(personNumber);
  return df::memberOfRecordRead(members_);
}

std::optional<std::string> PublicRecord::jobDescription(float jobNumber) {
  if (!df::namesRecord(jobNumber, rosterCounts_.jobCount)) return std::nullopt;
  return dialogue::withoutTrailingBlanks(df::readJob(jobs_, jobNumber).description);
}

SlotEntry PublicRecord::entryOf(float slot) {
  const df::SlotRecord record = df::readSlot(calendar_, slot);
  SlotEntry entry;
  entry.slot = slot;
  entry.job = record.job;
  entry.description = jobDescription(record.job);
  entry.value = record.decodedValue();
  entry.person = record.person;
  entry.name = memberName(record.person);
  entry.once = record.frequency == df::kOnce;
  entry.frequency = record.frequency;
  return entry;
}

std::string PublicRecord::slotLine(float slot) {
  return slotLine(entryOf(slot));
}

std::string PublicRecord::slotLine(const SlotEntry& entry) {
  std::string person = "NOBODY";
  // The person number stands right-aligned under PERSON, the name under NAME.
  if (entry.person != df::kNone)
    person = dialogue::rightAligned(rt::canonicalNumberText(entry.person), 6) + " " +
             entry.name.value_or("(UNKNOWN)");
  // Stays blank for NONE; a frequency that is neither ONCE nor NONE is shown as its number.
  std::string once;
  if (entry.once)
    once = "ONCE";
  else if (entry.frequency != df::kNone)
    once = rt::canonicalNumberText(entry.frequency);
  return listLine(rt::canonicalNumberText(entry.slot), rt::canonicalNumberText(entry.job),
                  entry.description.value_or(df::kNotOnTheJobRoster),
                  dialogue::printFormColumn(entry.value, 7), person, once);
}

std::string PublicRecord::listHeading() {
  return listLine("SLOT", "JOB", "DESCRIPTION", dialogue::rightAligned("VALUE", 7), "PERSON NAME",
                  "ONCE");
}

}  // namespace ledger
