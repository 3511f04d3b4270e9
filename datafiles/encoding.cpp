#include "datafiles/encoding.h"

#include <cmath>

#include "runtime/runtime_error.h"

namespace df {

double decodeMbf(const MbfBytes& b) {
  if (b[3] == 0) return 0.0;
  std::uint32_t fraction = (static_cast<std::uint32_t>(b[2] & 0x7F) << 16) |
                           (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
  double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -23), b[3] - 129);
  return (b[2] & 0x80) ? -magnitude : magnitude;
}

MbfBytes encodeMbf(double value) {
  if (std::isnan(value)) throw rt::RuntimeError(rt::kOverflow);
  if (value == 0) return {0, 0, 0, 0};
  int exponent;
  double significand = 2.0 * std::frexp(std::fabs(value), &exponent);  // in [1, 2)
  --exponent;
  // (significand - 1) * 2^23 is exact in a double; round it to 23 bits.
  double fraction = std::round(std::ldexp(significand - 1.0, 23));
  if (fraction >= 8388608.0) {
    fraction = 0;
    ++exponent;
  }
  int biased = exponent + 129;
  if (biased > 255) throw rt::RuntimeError(rt::kOverflow);
  if (biased < 1) return {0, 0, 0, 0};
  auto f = static_cast<std::uint32_t>(fraction);
  return {static_cast<std::uint8_t>(f & 0xFF), static_cast<std::uint8_t>((f >> 8) & 0xFF),
          static_cast<std::uint8_t>(((f >> 16) & 0x7F) | (value < 0 ? 0x80 : 0)),
          static_cast<std::uint8_t>(biased)};
}

float decodeInt16(const std::uint8_t* bytes) {
  auto raw = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return static_cast<float>(static_cast<std::int16_t>(raw));
}

void encodeInt16(float value, std::uint8_t* bytes) {
  float whole = std::round(value);
  if (!(whole >= -32768.0f && whole <= 32767.0f)) throw rt::RuntimeError(rt::kOverflow);
  auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(whole));
  bytes[0] = static_cast<std::uint8_t>(raw & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(raw >> 8);
}

}  // namespace df
