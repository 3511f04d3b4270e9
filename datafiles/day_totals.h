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
#include <string>

#include "datafiles/number_file.h"

namespace df {

inline const std::string kDayTotalsFile = "DATA3";
inline constexpr int kDayCount = 9;

enum class TotalsLoadResult { Loaded, EmptyAtStart, EndedEarly };

class DayTotals {
 public:
  // Fills the totals from a file open for reading; the file stays open.
  TotalsLoadResult load(NumberFile& file);

  // Replaces DATA3 as one operation. The file is taken as it is at that moment,
  // and only the end pointers and day totals of the day indexes set since the
  // load are replaced, so that runs at other stations keep their days and the
  // leading value. When the file does not hold 19 numbers, all of memory is
  // written.
  void save(const std::string& name = kDayTotalsFile) const;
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
};

}  // namespace df
