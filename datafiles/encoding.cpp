#include "datafiles/encoding.h"

#include <bit>
#include <cmath>

#include "runtime/errors/runtime_error.h"

namespace df {

namespace {

// An MBF value and a double share sign, significand 1.f and the meaning of the
// exponent; only the bias differs (129 against 1023) and the double carries 29
// more fraction bits. So both directions are exact bit work, with no rounding
// by the floating-point unit.
constexpr int kDoubleBiasOverMbf = 1023 - 129;
constexpr int kExtraFractionBits = 52 - 23;
constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kMbfFractionLimit = std::uint64_t{1} << 23;

constexpr MbfBytes kMbfZero{0, 0, 0, 0};

[[noreturn]] void overflow() {
  throw rt::RuntimeError(rt::kOverflow);
}

}  // namespace

double decodeMbf(const MbfBytes& b) {
  if (b[3] == 0) return 0.0;  // any pattern with exponent byte 0, sign bit or not
  const std::uint64_t sign = b[2] >> 7;
  const std::uint64_t fraction =
      (std::uint64_t{b[2] & 0x7Fu} << 16) | (std::uint64_t{b[1]} << 8) | std::uint64_t{b[0]};
  const std::uint64_t exponent = std::uint64_t{b[3]} + kDoubleBiasOverMbf;
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << kExtraFractionBits));
}

MbfBytes encodeMbf(double value) {
  if (!std::isfinite(value)) overflow();
  const auto bits = std::bit_cast<std::uint64_t>(value);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  // Zero of either sign, and every double subnormal, lie far below 2^-128.
  if (exponent == 0) return kMbfZero;
  // Round the 52-bit fraction to 23 bits; a half rounds up in magnitude, so
  // away from zero. A fraction that rounds up to 2^23 carries into the exponent.
  std::uint64_t fraction =
      ((bits & kDoubleFractionMask) + (std::uint64_t{1} << (kExtraFractionBits - 1))) >>
      kExtraFractionBits;
  if (fraction == kMbfFractionLimit) {
    fraction = 0;
    ++exponent;
  }
  const int biased = exponent - kDoubleBiasOverMbf;
  if (biased > 255) overflow();
  if (biased < 1) return kMbfZero;  // below the smallest MBF magnitude
  const auto sign = static_cast<std::uint8_t>((bits >> 63) << 7);
  return {static_cast<std::uint8_t>(fraction & 0xFF),
          static_cast<std::uint8_t>((fraction >> 8) & 0xFF),
          static_cast<std::uint8_t>(((fraction >> 16) & 0x7F) | sign),
          static_cast<std::uint8_t>(biased)};
}

float decodeInt16(const std::uint8_t* bytes) {
  auto raw = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
  return static_cast<float>(static_cast<std::int16_t>(raw));
}

void encodeInt16(float value, std::uint8_t* bytes) {
  float whole = std::round(value);
  if (!(whole >= -32768.0f && whole <= 32767.0f)) overflow();
  auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(whole));
  bytes[0] = static_cast<std::uint8_t>(raw & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(raw >> 8);
}

}  // namespace df
