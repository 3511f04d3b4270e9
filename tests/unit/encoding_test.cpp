// The field encodings, case by case: the bytes other programs read and write.
#include "datafiles/encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/errors/runtime_error.h"
#include "runtime/terminal/number_form.h"
#include "support/test_support.h"

namespace {

using testing_support::errorCodeOf;

using df::MbfBytes;
using Bytes4 = std::array<std::uint8_t, 4>;

// Gives bytes as text such as "00 00 48 84", so a failed comparison shows them readably. The four
// characters of part are the blank, two digits and the closing null.
std::string hex(const std::uint8_t* bytes, size_t n) {
  std::string text;
  char part[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(part, sizeof part, i ? " %02X" : "%02X", bytes[i]);
    text += part;
  }
  return text;
}

Bytes4 ieeeBytes(float value) {
  Bytes4 bytes;
  std::memcpy(bytes.data(), &value, 4);  // low byte first on this machine
  return bytes;
}

struct RealCase {
  float value;
  MbfBytes mbf;
  Bytes4 ieee;
};

const RealCase kRealCases[] = {
    {1.0f, {0x00, 0x00, 0x00, 0x81}, {0x00, 0x00, 0x80, 0x3F}},
    {-1.0f, {0x00, 0x00, 0x80, 0x81}, {0x00, 0x00, 0x80, 0xBF}},
    {0.5f, {0x00, 0x00, 0x00, 0x80}, {0x00, 0x00, 0x00, 0x3F}},
    {3.0f, {0x00, 0x00, 0x40, 0x82}, {0x00, 0x00, 0x40, 0x40}},
    {8.0f, {0x00, 0x00, 0x00, 0x84}, {0x00, 0x00, 0x00, 0x41}},
    {12.5f, {0x00, 0x00, 0x48, 0x84}, {0x00, 0x00, 0x48, 0x41}},
    {100.0f, {0x00, 0x00, 0x48, 0x87}, {0x00, 0x00, 0xC8, 0x42}},
    {-20.0f, {0x00, 0x00, 0xA0, 0x85}, {0x00, 0x00, 0xA0, 0xC1}},
    {32767.0f, {0x00, 0xFE, 0x7F, 0x8F}, {0x00, 0xFE, 0xFF, 0x46}},
    {0.1f, {0xCD, 0xCC, 0x4C, 0x7D}, {0xCD, 0xCC, 0xCC, 0x3D}},
    {0.0f, {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},
};

// Worked for 12.5, which is 1.5625 x 2^3. The last MBF byte is the exponent plus 129, so 132 or
// 84; the third has the sign in its top bit and then the fraction without its leading 1, 0.5625 x
// 128 = 72 or 48. IEEE adds 127 to the exponent instead.
TEST(Encoding, MbfAndIeeeBytesOfTheExamples) {
  for (const RealCase& c : kRealCases) {
    SCOPED_TRACE(rt::numberPrintForm(c.value));
    EXPECT_EQ(hex(df::encodeMbf(c.value).data(), 4), hex(c.mbf.data(), 4));
    EXPECT_EQ(df::decodeMbf(c.mbf), c.value);
    EXPECT_EQ(hex(ieeeBytes(c.value).data(), 4), hex(c.ieee.data(), 4));
  }
}

// An exponent byte of 0 means zero whatever the other bits hold. The first and fourth forms have
// the sign bit set and would become -0 if it were carried over.
TEST(Encoding, EveryZeroFormReadsAsPlainZero) {
  const MbfBytes zeroForms[] = {{0x00, 0x00, 0x80, 0x00},
                                {0x00, 0x00, 0x10, 0x00},
                                {0x00, 0x00, 0x7F, 0x00},
                                {0xFF, 0xFF, 0xFF, 0x00},
                                {0x00, 0x00, 0x00, 0x00}};
  for (const MbfBytes& form : zeroForms) {
    SCOPED_TRACE(hex(form.data(), 4));
    const auto value = static_cast<float>(df::decodeMbf(form));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(std::signbit(value)) << "never a negative zero";
    EXPECT_EQ(rt::numberPrintForm(value), " 0 ");
  }
}

TEST(Encoding, ZeroIsAlwaysWrittenAsFourZeroBytes) {
  EXPECT_EQ(hex(df::encodeMbf(-0.0).data(), 4), "00 00 00 00");
  EXPECT_EQ(hex(df::encodeMbf(0.0).data(), 4), "00 00 00 00");
}

TEST(Encoding, ExponentBytesOneAndTwoLieBelowTheNormalSingles) {
  // 2^-128 and 2^-127 are held exactly; with all fraction bits set a single
  // keeps all but the lowest one or two of them.
  EXPECT_EQ(df::decodeMbf({0x00, 0x00, 0x00, 0x01}), std::ldexp(1.0, -128));
  // The exponent byte 2 stands for 2^(2 - 129) = 2^-127, and the 80 before it is the sign bit
  // alone.
  EXPECT_EQ(df::decodeMbf({0x00, 0x00, 0x80, 0x02}), -std::ldexp(1.0, -127));
  const double full1 = df::decodeMbf({0xFF, 0xFF, 0x7F, 0x01});
  const double full2 = df::decodeMbf({0xFF, 0xFF, 0x7F, 0x02});
  EXPECT_EQ(full1, std::ldexp(2.0 - std::ldexp(1.0, -23), -128));
  EXPECT_EQ(full2, std::ldexp(2.0 - std::ldexp(1.0, -23), -127));
  EXPECT_EQ(static_cast<float>(full1), std::ldexp(1.0f, -127));  // rounds up: 2 bits lost
  EXPECT_EQ(static_cast<float>(full2), std::ldexp(1.0f, -126));  // 1 bit lost
  // These powers are subnormal as singles but ordinary values in MBF, so the encoder must not
  // flush them to zero.
  EXPECT_EQ(hex(df::encodeMbf(std::ldexp(1.0f, -128)).data(), 4), "00 00 00 01");
  EXPECT_EQ(hex(df::encodeMbf(std::ldexp(1.0f, -127)).data(), 4), "00 00 00 02");
}

TEST(Encoding, BelowTheSmallestMbfMagnitudeIsStoredAsZero) {
  // The next single below 2^-128, the smallest MBF magnitude. It must drop to zero and not round
  // up to that smallest value, and a negative one leaves no sign bit behind.
  const float belowSmallest = std::nextafter(std::ldexp(1.0f, -128), 0.0f);
  for (double value : {double(belowSmallest), -double(belowSmallest), std::ldexp(1.0, -129), 1e-40,
                       double(std::numeric_limits<float>::denorm_min()), 1e-300}) {
    EXPECT_EQ(hex(df::encodeMbf(value).data(), 4), "00 00 00 00") << value;
  }
}

TEST(Encoding, HalvesBetweenTwoMbfValuesRoundAwayFromZero) {
  // The step between neighbouring MBF values here. The inputs are doubles because a single cannot
  // hold a half step: 1 + ulp/2 is a tie that rounding to even would send back to 1, while the
  // expected result is the next value up. Just under the half, it stays at 1.
  const double ulp = std::ldexp(1.0, -23);  // between 1 and 2
  EXPECT_EQ(hex(df::encodeMbf(1.0 + ulp / 2).data(), 4), "01 00 00 81");
  EXPECT_EQ(hex(df::encodeMbf(-(1.0 + ulp / 2)).data(), 4), "01 00 80 81");
  EXPECT_EQ(hex(df::encodeMbf(1.0 + 3 * ulp / 2).data(), 4), "02 00 00 81");
  EXPECT_EQ(hex(df::encodeMbf(1.0 + ulp / 2 - ulp / 1024).data(), 4), "00 00 00 81");
  EXPECT_EQ(hex(df::encodeMbf(2.0 - ulp / 2).data(), 4), "00 00 00 82");  // carries into b3
}

TEST(Encoding, RealsBeyondTheMbfRangeOverflow) {
  // The top exponent byte, 255, stands for 2^126, and all fraction bits are set. Adding 2^102 is
  // half a step, which rounds up to 2^127 and so overflows, although the sum itself is still below
  // 2^127.
  const double largest = std::ldexp(2.0 - std::ldexp(1.0, -23), 126);
  EXPECT_EQ(hex(df::encodeMbf(largest).data(), 4), "FF FF 7F FF");
  EXPECT_EQ(hex(df::encodeMbf(-largest).data(), 4), "FF FF FF FF");
  for (double value :
       {std::ldexp(1.0, 127), largest + std::ldexp(1.0, 126 - 24), 1e38 * 2,
        double(std::numeric_limits<float>::max()), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(errorCodeOf([&] { df::encodeMbf(value); }), rt::kOverflow) << value;
    EXPECT_EQ(errorCodeOf([&] { df::encodeMbf(-value); }), rt::kOverflow) << -value;
  }
}

struct IntCase {
  float value;
  const char* bytes;
};

TEST(Encoding, IntegerBytesLowByteFirstAfterRounding) {
  // Halves go away from zero, and rounding comes before the range check: 32766.5 becomes 32767 and
  // -32767.5 becomes -32768, both still stored. 900 is hexadecimal 384, hence 84 03.
  const IntCase cases[] = {
      {1, "01 00"},     {-1, "FF FF"},     {900, "84 03"},      {32767, "FF 7F"},
      {32766, "FE 7F"}, {2.4f, "02 00"},   {2.6f, "03 00"},     {2.5f, "03 00"},
      {-2.5f, "FD FF"}, {0.5f, "01 00"},   {-0.5f, "FF FF"},    {-0.4f, "00 00"},
      {0, "00 00"},     {-32768, "00 80"}, {32766.5f, "FF 7F"}, {-32767.5f, "00 80"},
  };
  for (const IntCase& c : cases) {
    std::uint8_t bytes[2];
    df::encodeInt16(c.value, bytes);
    EXPECT_EQ(hex(bytes, 2), c.bytes) << c.value;
  }
}

TEST(Encoding, IntegerBytesReadAsWholeNumbers) {
  // The two bytes form a signed number, so FF FF is -1 and not 65535.
  const std::uint8_t minusOne[] = {0xFF, 0xFF}, lowest[] = {0x00, 0x80}, none[] = {0xFF, 0x7F},
                     nine[] = {0x84, 0x03};
  EXPECT_EQ(df::decodeInt16(minusOne), -1.0f);
  EXPECT_EQ(df::decodeInt16(lowest), -32768.0f);
  EXPECT_EQ(df::decodeInt16(none), 32767.0f);
  EXPECT_EQ(df::decodeInt16(nine), 900.0f);
}

TEST(Encoding, IntegersBeyondSixteenBitsOverflow) {
  // 32767.5 and -32768.5 are the nearest halves outside the range: rounded they are 32768 and
  // -32769, one too far on either side.
  for (float value :
       {32767.5f, 32768.0f, -32768.5f, -32769.0f, 1e10f, -1e10f,
        std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    // Recognisable filler: the overflow must be raised before either byte is written, so a failed
    // store leaves the field as it was.
    std::uint8_t bytes[2] = {0xAB, 0xCD};
    EXPECT_EQ(errorCodeOf([&] { df::encodeInt16(value, bytes); }), rt::kOverflow) << value;
    EXPECT_EQ(hex(bytes, 2), "AB CD") << "nothing stored";
  }
}

}  // namespace
