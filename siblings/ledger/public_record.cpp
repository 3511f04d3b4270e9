/*
 * Turns the calendar, the two rosters and the day totals into lines for the screen. The
 * constructor opens four files that stay open until close(), while the totals file is opened and
 * closed within each refresh(). refresh() has to come first, because the slot ranges rest on the
 * totals it loads and the names and descriptions on the counts it reads. A caller then takes a
 * day's range from listOf and asks slotLine for each slot in it.
 */
#include "siblings/ledger/public_record.h"

#include <algorithm>
#include <cmath>

#include "datafiles/days.h"
#include "datafiles/member_record.h"
#include "datafiles/number_file.h"
#include "datafiles/slot_record.h"
#include "runtime/number_form.h"
#include "siblings/common/roster_writing.h"
#include "siblings/common/screen.h"

namespace siblings {

namespace {

// With these widths the last column starts after 71 characters: 5+2+4+2+28+1+6+2+(7+12)+2. A line
// ending in ONCE is therefore 75 long.
constexpr size_t kDescriptionColumn = 28;
constexpr size_t kNameColumn = 12;

std::string listLine(std::string_view slot, std::string_view job, std::string_view description,
                     std::string_view value, std::string_view person, std::string_view once) {
  return withoutTrailingBlanks(rightAligned(slot, 5) + "  " + rightAligned(job, 4) + "  " +
                               leftAligned(description, kDescriptionColumn) + " " +
                               rightAligned(value, 6) + "  " +
                               leftAligned(person, 7 + kNameColumn) + "  " + std::string(once));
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

// False means the totals did not load; the roster counts have been renewed even then.
bool PublicRecord::refresh() {
  rosterCounts_ = df::readRosterCounts(counts_);
  df::NumberFile file;
  file.openForReading(df::kDayTotalsFile);
  const df::TotalsLoadResult result = totals_.load(file);
  file.close();
  return result == df::TotalsLoadResult::Loaded;
}

// Gives the first and last slot of the day's list; an empty list has its last slot below its
// first. Day numbers run from 1, the totals' indexes from 0.
SlotRange PublicRecord::listOf(int dayNumber) {
  const float day = static_cast<float>(dayNumber);
  float last = std::floor(totals_.endPointer(dayNumber - 1));
  // Days 1 to 8 are cut at the end of their block. Day 9 has no block after it and may run on, as
  // far as the calendar has records.
  if (dayNumber < 9) last = std::min(last, df::lastSlot(day));
  last = std::min(last, calendar_.recordCount());
  return {df::firstSlot(day), last};
}

// The slot after the end pointer, but not before the day's own block; 0 when the block is full. A
// pointer of 600 gives 0 for day 6, whose block ends there, and 601 for day 7. Day 9 has no such
// limit.
float PublicRecord::nextSlotOf(int dayNumber) const {
  const float next = std::max(std::floor(totals_.endPointer(dayNumber - 1)) + 1,
                              df::firstSlot(static_cast<float>(dayNumber)));
  if (dayNumber < 9 && next > df::lastSlot(static_cast<float>(dayNumber))) return 0;
  return next;
}

std::string PublicRecord::memberName(float personNumber) {
  if (!df::namesRecord(personNumber, rosterCounts_.memberCount)) return "(UNKNOWN)";
  members_.readRecord(personNumber);
  return memberNameOfRecordRead(members_);
}

std::string PublicRecord::slotLine(float slot) {
  // The value comes from the slot itself and not from the job's record.
  const df::SlotRecord record = df::readSlot(calendar_, slot);
  const float value = record.decodedValue();

  std::string person = "NOBODY";
  if (record.person != df::kNone)
    person =
        rightAligned(rt::canonicalNumberText(record.person), 6) + " " + memberName(record.person);
  // The person number stands right-aligned under PERSON, the name under NAME.
  std::string once;
  // kNone leaves the column blank, and a frequency that is neither kNone nor kOnce is printed as
  // its number.
  if (record.frequency == df::kOnce)
    once = "ONCE";
  else if (record.frequency != df::kNone)
    once = rt::canonicalNumberText(record.frequency);

  return listLine(rt::canonicalNumberText(slot), rt::canonicalNumberText(record.job),
                  jobDescription(jobs_, rosterCounts_.jobCount, record.job),
                  rt::canonicalNumberText(value), person, once);
}

std::string PublicRecord::listHeading() {
  return listLine("SLOT", "JOB", "DESCRIPTION", "VALUE", "PERSON NAME", "ONCE");
}

}  // namespace siblings
