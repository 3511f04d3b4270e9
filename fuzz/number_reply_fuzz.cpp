// Any reply line either reads as a finite single-precision real or is refused;
// an accepted reply prints and reads back as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/terminal/number_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  std::optional<float> value = rt::parseNumericReply(reply);
  if (!value) return 0;
  if (!std::isfinite(*value)) std::abort();
  std::optional<float> again = rt::parseNumberText(rt::canonicalNumberText(*value));
  if (!again || *again != *value) std::abort();
  std::string printed = rt::numberPrintForm(*value);
  if (printed.size() < 3 || printed.back() != ' ') std::abort();
  return 0;
}
