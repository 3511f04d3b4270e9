#pragma once
// The field encodings of the record files, exact to the bit.
//
// 2-byte integer: 16-bit two's complement, low byte first. A real is rounded to
// the nearest whole number (halves away from zero); outside -32768..32767 it is
// run-time error 6.
//
// 4-byte real, Microsoft Binary Format, bytes b0 b1 b2 b3 in file order:
//   b3         exponent, biased by 129 for a significand 1.f; 0 means zero
//   b2 bit 7   sign, 1 for negative
//   b2 bits 0-6, b1, b0   the 23-bit fraction f, highest bits first
//   value = (-1)^sign * (1 + f / 2^23) * 2^(b3 - 129)
// Every pattern is a number: no infinities, no NaN. Any pattern with b3 = 0 is
// plain zero, whatever the other bytes hold. Magnitudes run from 2^-128 to
// (2 - 2^-23) * 2^126; a larger one is error 6, a smaller one is stored as zero,
// and zero is always stored as 00 00 00 00.

#include <array>
#include <cstdint>

namespace df {

using MbfBytes = std::array<std::uint8_t, 4>;

// The exact value of an MBF pattern; a double holds every one of them.
double decodeMbf(const MbfBytes& bytes);
// The nearest MBF value (ties away from zero). Throws run-time error 6 beyond
// the MBF range, infinities and NaN included.
MbfBytes encodeMbf(double value);

float decodeInt16(const std::uint8_t* bytes);
// Throws run-time error 6 outside the 16-bit range.
void encodeInt16(float value, std::uint8_t* bytes);

}  // namespace df
