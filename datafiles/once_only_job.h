#pragma once
// A once-only job reported done comes off the calendar: its slot becomes the
// blank slot and its day's total in DATA3 loses the slot's value.
//
// Everything this writes is checked before a report writes anything
// (checkOnceOnlyFiles): DATA3 holds its 19 numbers, is a regular file this
// user may replace in a folder it may write. Then, with the slot held under
// its exclusive lock, DATA3 is saved first and the slot blanked after: a save
// that fails leaves the slot and the total both as they were, and a slot
// write that fails puts the total back, so a day total stays the sum of its
// list whatever fails.

#include <functional>
#include <optional>

#include "datafiles/day_totals.h"
#include "datafiles/record_file.h"
#include "runtime/errors/runtime_error.h"

namespace df {

// True when the calendar's slot holds `job` with the once-only mark.
bool holdsOnceOnlyJob(RecordFile& calendar, float slot, float job);

// Loads DATA3 and checks that it can be replaced: the failure (error 75 for
// a file that is not regular or cannot be replaced, error 72 for one that
// does not hold its 19 numbers), or nothing with `totals` loaded.
std::optional<rt::RuntimeError> checkOnceOnlyFiles(DayTotals& totals);

struct OffTheCalendar {
  bool taken = false;  // the slot is blank now and the total lowered
  float dayTotal = 0;  // the day's total after
};

// What a report cut short may have done already: DATA3 saved with the day's
// total `savedTotal`, the slot not yet blank. `beforeSave` learns the total
// about to be saved, so that the report can write it down first.
struct CalendarStep {
  std::function<void(float totalAfter)> beforeSave;
  std::optional<float> savedTotal;
};

// Takes the once-only job at `slot` off the calendar, if the slot still holds
// it. `totals` as checkOnceOnlyFiles loaded them. A failure is thrown, with
// the slot and the day's total as they were.
OffTheCalendar takeOffTheCalendar(RecordFile& calendar, DayTotals& totals, float slot, float job,
                                  const CalendarStep& step = {});

// Where a take-back leaves a once-only job it would put back.
enum class BackOnTheCalendar {
  Back,                 // on its slot again, the day's total raised
  StillThere,           // the slot holds it (it never came off, or is back already)
  SlotHoldsAnotherJob,  // the manager placed another job there meanwhile
  SlotOutsideItsList,   // the day was arranged again without that slot
};

struct BackOnItsSlot {
  BackOnTheCalendar result = BackOnTheCalendar::StillThere;
  float dayTotal = 0;  // the day's total after
};

// Puts the once-only job `job` of value `value`, given to `person`, back on
// `slot` where the slot is blank and within its day's list, raising the
// day's total: the reverse of takeOffTheCalendar, in the same order (DATA3
// first, then the slot). `totals` as checkOnceOnlyFiles loaded them. A
// failure is thrown, with the slot and the day's total as they were.
BackOnItsSlot putBackOnTheCalendar(RecordFile& calendar, DayTotals& totals, float slot, float job,
                                   float value, float person, const CalendarStep& step = {});

}  // namespace df
