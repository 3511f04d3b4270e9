#include "datafiles/once_only_job.h"

#include "datafiles/days.h"
#include "datafiles/encoding.h"
#include "datafiles/number_file.h"
#include "datafiles/slot_record.h"
#include "runtime/changes/file_replacement.h"

namespace df {

namespace {

bool isOnceOnly(const SlotRecord& slot, float job) {
  return slot.job == job && slot.frequency == kOnce;
}

// DATA3 as it is now; error 72 when it does not hold its 19 numbers (a token
// that is no number included).
void loadDayTotals(DayTotals& totals) {
  NumberFile file;
  file.openForReading(kDayTotalsFile);
  try {
    const bool loaded = totals.load(file) == TotalsLoadResult::Loaded;
    file.close();
    if (!loaded) throw rt::RuntimeError(rt::kDamagedFile, kDayTotalsFile);
  } catch (const rt::RuntimeError& e) {
    if (e.code() != rt::kTypeMismatch) throw;
    file.close();
    throw rt::RuntimeError(rt::kDamagedFile, kDayTotalsFile);
  }
}

// Puts `changed` in the slot `calendar` holds, with day `day`'s total moved
// from `before` to `after`: the total first, then the slot, both on disk
// before the step's note is cleared, so that they stand together after a
// power loss. A step cut short between the save and the slot's write saved
// the total already (`step.savedTotal`). A slot that cannot be written stays
// whole as `held` (a write cut short may have torn it), and so does its part
// of the day's total.
void changeSlotAndTotal(RecordFile& calendar, DayTotals& totals, int day, const SlotRecord& held,
                        const SlotRecord& changed, float before, float after,
                        const CalendarStep& step) {
  const bool saved = step.savedTotal && before == *step.savedTotal;
  if (!saved) {
    if (step.beforeSave) step.beforeSave(after);
    totals.setDayTotal(day, after);
    try {
      totals.save();
    } catch (const rt::RuntimeError&) {
      // A save can fail after its new file is in place (the folder's sync):
      // then the slot must follow, so that the list and its total agree.
      DayTotals now;
      loadDayTotals(now);
      if (now.dayTotal(day) != after) throw;
    }
  }
  setSlotFields(calendar, changed);
  try {
    calendar.writeHeldRecord();
    calendar.flushToDisk();
  } catch (const rt::RuntimeError&) {
    setSlotFields(calendar, held);
    calendar.writeHeldRecord();
    if (!saved) {
      totals.setDayTotal(day, before);
      totals.save();
    }
    throw;
  }
}

}  // namespace

bool holdsOnceOnlyJob(RecordFile& calendar, float slot, float job) {
  return namesRecord(slot, calendar.recordCount()) && isOnceOnly(readSlot(calendar, slot), job);
}

std::optional<rt::RuntimeError> checkOnceOnlyFiles(DayTotals& totals) {
  try {
    loadDayTotals(totals);
    rt::checkReplaceable(kDayTotalsFile);
  } catch (const rt::RuntimeError& e) {
    if (e.code() == rt::kFileInUse) throw;  // waited out by the trap
    return e;
  }
  return std::nullopt;
}

OffTheCalendar takeOffTheCalendar(RecordFile& calendar, DayTotals& totals, float slot, float job,
                                  const CalendarStep& step) {
  OffTheCalendar off;
  if (!namesRecord(slot, calendar.recordCount())) return off;
  const int day = dayIndexOfSlot(slot);
  calendar.holdRecord(slot, [&] {
    off = {};
    const SlotRecord held = slotOfRecordRead(calendar);
    if (!isOnceOnly(held, job)) return false;  // the manager changed it meanwhile
    // DATA3 again as it is now, so that a day another station saved since the
    // check keeps its total.
    loadDayTotals(totals);
    const float before = totals.dayTotal(day);
    changeSlotAndTotal(calendar, totals, day, held, SlotRecord::blank(), before,
                       before - held.decodedValue(), step);
    off = {true, totals.dayTotal(day)};
    return false;
  });
  return off;
}

BackOnItsSlot putBackOnTheCalendar(RecordFile& calendar, DayTotals& totals, float slot, float job,
                                   float value, float person, const CalendarStep& step) {
  BackOnItsSlot back;
  if (!namesRecord(slot, calendar.recordCount())) return {BackOnTheCalendar::SlotOutsideItsList};
  const int day = dayIndexOfSlot(slot);
  calendar.holdRecord(slot, [&] {
    back = {};
    const SlotRecord held = slotOfRecordRead(calendar);
    if (isOnceOnly(held, job)) return false;
    if (held.job != 1) {
      back.result = BackOnTheCalendar::SlotHoldsAnotherJob;
      return false;
    }
    loadDayTotals(totals);
    if (slot > totals.endPointer(day)) {
      back.result = BackOnTheCalendar::SlotOutsideItsList;
      return false;
    }
    const float before = totals.dayTotal(day);
    changeSlotAndTotal(calendar, totals, day, held, {encodeMbf(value), job, person, kOnce}, before,
                       before + value, step);
    back = {BackOnTheCalendar::Back, totals.dayTotal(day)};
    return false;
  });
  return back;
}

}  // namespace df
