// Whatever a day totals file holds, loading it gives one of the three outcomes
// or error 13, and a save of what loaded reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafiles/day_totals.h"
#include "datafiles/number_file.h"
#include "runtime/errors/runtime_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  df::NumberFile file;
  file.openText("DATA3", std::string(reinterpret_cast<const char*>(data), size));
  df::DayTotals totals;
  df::TotalsLoadResult result;
  try {
    result = totals.load(file);
  } catch (const rt::RuntimeError& e) {
    if (e.code() != rt::kTypeMismatch) std::abort();
    return 0;
  }
  if (result != df::TotalsLoadResult::Loaded) return 0;
  df::NumberFile saved;
  saved.openText("DATA3", df::NumberFile::lineOf(totals.numbers()));
  df::DayTotals reread;
  if (reread.load(saved) != df::TotalsLoadResult::Loaded) std::abort();
  if (reread.numbers() != totals.numbers()) std::abort();
  return 0;
}
