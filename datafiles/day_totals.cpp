/*
 * Holds the day totals between a load and a save, and merges them with what other runs saved
 * meanwhile. A load keeps a second copy of the numbers as a baseline, and the setters mark the
 * days they touch. At save time the file is read afresh and compared with that baseline, day by
 * day, to decide which numbers go out.
 */
#include "datafiles/day_totals.h"

#include <algorithm>
#include <cmath>

#include "runtime/changes/file_replacement.h"
#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"
#include "runtime/files/os_file.h"

namespace df {

namespace {
size_t checkedIndex(int dayIndex) {
  if (dayIndex < 0 || dayIndex >= kDayCount) throw rt::RuntimeError(rt::kSubscriptOutOfRange);
  return static_cast<size_t>(dayIndex);
}
// A total beyond the single-precision range has no print form that reads back:
// the run stops with OVERFLOW before such a number can reach DATA3.
float checkedValue(float value) {
  if (!std::isfinite(value)) throw rt::RuntimeError(rt::kOverflow, kDayTotalsFile);
  return value;
}
}  // namespace

TotalsLoadResult DayTotals::load(NumberFile& file) {
  // An early end leaves the numbers read so far in memory but not the marks or the baseline, so
  // only Loaded makes the object fit for a merging save.
  if (file.atEnd()) return TotalsLoadResult::EmptyAtStart;
  leading_ = file.readNumber();
  for (size_t i = 0; i < kDayCount; ++i) {
    if (file.atEnd()) return TotalsLoadResult::EndedEarly;
    endPointers_[i] = file.readNumber();
    if (file.atEnd()) return TotalsLoadResult::EndedEarly;
    dayTotals_[i] = file.readNumber();
  }
  changed_ = {};
  loadedEndPointers_ = endPointers_;
  loadedTotals_ = dayTotals_;
  return TotalsLoadResult::Loaded;
}

float DayTotals::endPointer(int dayIndex) const {
  return endPointers_[checkedIndex(dayIndex)];
}
float DayTotals::dayTotal(int dayIndex) const {
  return dayTotals_[checkedIndex(dayIndex)];
}

void DayTotals::setEndPointer(int dayIndex, float value) {
  size_t i = checkedIndex(dayIndex);
  endPointers_[i] = checkedValue(value);
  changed_[i] = true;
}

void DayTotals::setDayTotal(int dayIndex, float value) {
  size_t i = checkedIndex(dayIndex);
  dayTotals_[i] = checkedValue(value);
  changed_[i] = true;
}

std::vector<float> DayTotals::numbers() const {
  std::vector<float> all{leading_};
  for (size_t i = 0; i < kDayCount; ++i) {
    all.push_back(endPointers_[i]);
    all.push_back(dayTotals_[i]);
  }
  return all;
}

// Being const, it leaves marks and baseline as they were: a second save would take this run's own
// first one for another run's.
void DayTotals::save(const std::string& name, const DayListSum& listSum) const {
  rt::trapped([&] {
    rt::replaceFile(name, [&](const std::optional<std::string>& current) {
      // Stands as the result when there is no file or it cannot be read in full.
      DayTotals merged = *this;
      if (current) {
        NumberFile onFile;
        onFile.openText(name, *current);
        DayTotals fromFile;
        bool readable = true;
        try {
          readable = fromFile.load(onFile) == TotalsLoadResult::Loaded;
        } catch (const rt::RuntimeError&) {
          readable = false;  // a damaged file: this run's totals are all we have
        }
        if (readable) {
          // Starting from the file keeps its leading value and the days not marked here.
          merged = fromFile;
          for (size_t i = 0; i < kDayCount; ++i) {
            if (!changed_[i]) continue;
            const bool savedByAnother = fromFile.endPointers_[i] != loadedEndPointers_[i] ||
                                        fromFile.dayTotals_[i] != loadedTotals_[i];
            if (savedByAnother && listSum) {
              // If Tuesday's end was loaded as 103, another run saved 104 and this one set 105,
              // then 105 is written. The total is summed again up to 105, since either run's own
              // total may lack the other's jobs.
              const float end = std::max(fromFile.endPointers_[i], endPointers_[i]);
              merged.endPointers_[i] = end;
              merged.dayTotals_[i] = checkedValue(listSum(static_cast<int>(i), end));
            } else {
              merged.endPointers_[i] = endPointers_[i];
              merged.dayTotals_[i] = dayTotals_[i];
            }
          }
        }
      }
      return NumberFile::lineOf(merged.numbers());
    });
  });
}

void DayTotals::saveWhole(const std::string& name) const {
  NumberFile file;
  file.openForWriting(name);
  file.writeLine(numbers());
  file.close();
}

}  // namespace df
