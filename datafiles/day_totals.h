#pragma once
// DayTotals: the day totals file DATA3 held in memory. The file is a text of
// 19 numbers: the leading value, then for each day index 0 (Monday) to 8 (any
// day of the week) its end pointer and its day total. As saved it is one line:
// the 19 numbers in the number print form, then CR LF.
//
// End pointer: slot number of the last slot of the day's list in DATA4.
// Day total: the sum of the job values of the day's list.
// Leading value: belongs to the other programs; kept as it is.

#include <array>
#include <functional>
#include <string>

#include "datafiles/number_file.h"

namespace df {

inline const std::string kDayTotalsFile = "DATA3";
inline constexpr int kDayCount = 9;

enum class TotalsLoadResult { Loaded, EmptyAtStart, EndedEarly };

// The sum of the job values of a day's list as the calendar holds it now, the
// list ending at `endPointer`.
using DayListSum = std::function<float(int dayIndex, float endPointer)>;

class DayTotals {
 public:
  // Fills the totals from a file open for reading; the file stays open.
  TotalsLoadResult load(NumberFile& file);

  // Replaces DATA3 as one operation. The file is taken as it is at that moment,
  // and only the end pointers and day totals of the day indexes set since the
  // load are replaced, so that runs at other stations keep their days and the
  // leading value. When the file does not hold 19 numbers, all of memory is
  // written.
  //
  // Where another run saved a day that this run also changed (the file's end
  // pointer or total differ from what this run loaded), both runs wrote slots
  // of that day: the end pointer written is the larger of the two, and the day
  // total `listSum` of the list as the calendar holds it then, read under the
  // same lock. Without `listSum`, or for one station alone, the totals in
  // memory are written. Meant for one save after each load.
  void save(const std::string& name = kDayTotalsFile, const DayListSum& listSum = {}) const;
  // Replaces DATA3 with exactly what is in memory.
  void saveWhole(const std::string& name = kDayTotalsFile) const;

  float leadingValue() const { return leading_; }
  void setLeadingValue(float value) { leading_ = value; }
  // Day index outside 0 to 8: run-time error 9. A value beyond the
  // single-precision range: run-time error 6, and nothing changes.
  float endPointer(int dayIndex) const;
  float dayTotal(int dayIndex) const;
  void setEndPointer(int dayIndex, float value);
  void setDayTotal(int dayIndex, float value);

  // The 19 numbers in file order.
  std::vector<float> numbers() const;

 private:
  float leading_ = 0;
  std::array<float, kDayCount> endPointers_{};
  std::array<float, kDayCount> dayTotals_{};
  std::array<bool, kDayCount> changed_{};
  // The day's numbers as loaded, to tell whether another run saved it since.
  std::array<float, kDayCount> loadedEndPointers_{};
  std::array<float, kDayCount> loadedTotals_{};
};

}  // namespace df
