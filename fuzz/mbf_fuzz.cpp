// Any four bytes decode to a finite value; a value that decodes from a pattern
// with a non-zero exponent encodes back to exactly that pattern.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "datafiles/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  df::MbfBytes bytes;
  std::memcpy(bytes.data(), data, 4);
  double value = df::decodeMbf(bytes);
  if (!std::isfinite(value)) std::abort();
  df::MbfBytes again = df::encodeMbf(value);
  if (bytes[3] == 0) {
    if (value != 0 || std::signbit(value) || again != df::MbfBytes{0, 0, 0, 0}) std::abort();
  } else if (again != bytes) {
    std::abort();
  }
  if (size >= 6) {
    std::uint8_t word[2];
    float whole = df::decodeInt16(data + 4);
    df::encodeInt16(whole, word);
    if (std::memcmp(word, data + 4, 2) != 0) std::abort();
  }
  return 0;
}
