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
    // A report cut short between the save and the slot's write lowered the
    // total already.
    const bool saved = step.savedTotal && before == *step.savedTotal;
    if (!saved) {
      const float after = before - held.decodedValue();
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
    setSlotFields(calendar, SlotRecord::blank());
    try {
      calendar.writeHeldRecord();
      // On disk before the report's note is cleared: the blank slot and the
      // lowered total stand together after a power loss.
      calendar.flushToDisk();
    } catch (const rt::RuntimeError&) {
      // The slot stays, whole (a write cut short may have torn it), and so
      // does its value in the day's total.
      setSlotFields(calendar, held);
      calendar.writeHeldRecord();
      if (!saved) {
        totals.setDayTotal(day, before);
        totals.save();
      }
      throw;
    }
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
    const bool saved = step.savedTotal && before == *step.savedTotal;
    if (!saved) {
      const float after = before + value;
      if (step.beforeSave) step.beforeSave(after);
      totals.setDayTotal(day, after);
      try {
        totals.save();
      } catch (const rt::RuntimeError&) {
        DayTotals now;
        loadDayTotals(now);
        if (now.dayTotal(day) != after) throw;
      }
    }
    SlotRecord onceOnly{encodeMbf(value), job, person, kOnce};
    setSlotFields(calendar, onceOnly);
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
    back = {BackOnTheCalendar::Back, totals.dayTotal(day)};
    return false;
  });
  return back;
}

}  // namespace df
