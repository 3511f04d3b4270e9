// The MBF codec over its whole domain, not sampled: every one of the 2^32
// patterns, and every single-precision value that MBF can hold.
//
// This file is built into its own test program without sanitizers (see
// CMakeLists.txt); the sanitized unit tests run the same codec on its table of
// cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/encoding.h"
#include "runtime/errors/runtime_error.h"

namespace {

using df::MbfBytes;

MbfBytes bytesOf(std::uint32_t pattern) {
  return {static_cast<std::uint8_t>(pattern), static_cast<std::uint8_t>(pattern >> 8),
          static_cast<std::uint8_t>(pattern >> 16), static_cast<std::uint8_t>(pattern >> 24)};
}

std::uint32_t patternOf(const MbfBytes& b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

std::string hex(std::uint32_t pattern) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pattern);
  return text;
}

// What the workers found: how many patterns failed, and the first of them.
struct Findings {
  std::uint64_t failures = 0;
  std::uint32_t first = 0;
  void fail(std::uint32_t pattern) {
    if (failures++ == 0) first = pattern;
  }
};

// Runs `check(pattern, findings)` for every pattern whose top byte (the
// exponent byte b3) lies from `firstTop` to `lastTop`, on all processor cores.
template <class Check>
Findings forEveryPattern(unsigned firstTop, unsigned lastTop, Check check) {
  std::atomic<unsigned> nextTop{firstTop};
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Findings> found(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (unsigned top; (top = nextTop++) <= lastTop;) {
        for (std::uint32_t low = 0; low < (1u << 24); ++low) check((top << 24) | low, found[w]);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Findings all;
  for (const Findings& f : found) {
    if (f.failures && !all.failures) all.first = f.first;
    all.failures += f.failures;
  }
  return all;
}

// The value (-1)^sign * (1 + f / 2^23) * 2^(b3 - 129) of a pattern with b3 > 0,
// worked out apart from the codec: for b3 from 3 up as the IEEE single with the
// same sign and fraction and the biased exponent b3 - 2, below that with ldexp.
double formulaValue(std::uint32_t pattern) {
  const std::uint32_t b3 = pattern >> 24;
  const std::uint32_t sign = (pattern >> 23) & 1;
  const std::uint32_t fraction = pattern & 0x7FFFFF;
  if (b3 >= 3) return std::bit_cast<float>(sign << 31 | (b3 - 2) << 23 | fraction);
  double magnitude = std::ldexp(1.0 + std::ldexp(fraction, -23), static_cast<int>(b3) - 129);
  return sign ? -magnitude : magnitude;
}

TEST(MbfCodecOverItsWholeDomain, EveryPatternWithANonZeroExponentDecodesToItsFormulaAndBack) {
  // Exponent bytes 3 to 255 are exactly the IEEE singles with biased exponent
  // 1 to 253, so this also shows every such single encoding to its pattern and
  // decoding back to itself.
  Findings f = forEveryPattern(1, 255, [](std::uint32_t pattern, Findings& found) {
    const double value = df::decodeMbf(bytesOf(pattern));
    if (std::bit_cast<std::uint64_t>(value) !=
            std::bit_cast<std::uint64_t>(formulaValue(pattern)) ||
        patternOf(df::encodeMbf(value)) != pattern)
      found.fail(pattern);
  });
  EXPECT_EQ(f.failures, 0u) << "first failing pattern (b3 b2 b1 b0) " << hex(f.first);
}

TEST(MbfCodecOverItsWholeDomain, EveryPatternWithExponentByteZeroIsPlainZero) {
  Findings f = forEveryPattern(0, 0, [](std::uint32_t pattern, Findings& found) {
    if (std::bit_cast<std::uint64_t>(df::decodeMbf(bytesOf(pattern))) != 0) found.fail(pattern);
  });
  EXPECT_EQ(f.failures, 0u) << "first failing pattern " << hex(f.first);
}

TEST(MbfCodecOverItsWholeDomain, EverySingleBelowTheNormalRangeEncodesByTheSmallestMbfMagnitude) {
  // The subnormal singles: from 2^-128 up MBF holds them exactly (with one or
  // two fraction bits to spare), below it they are stored as zero.
  const float smallestMbf = std::ldexp(1.0f, -128);
  Findings f;
  for (std::uint32_t fraction = 0; fraction < (1u << 23); ++fraction) {
    for (std::uint32_t sign : {0u, 1u}) {
      const std::uint32_t bits = sign << 31 | fraction;
      const float value = std::bit_cast<float>(bits);
      const std::uint32_t stored = patternOf(df::encodeMbf(value));
      const bool ok = std::fabs(value) >= smallestMbf
                          ? static_cast<float>(df::decodeMbf(bytesOf(stored))) == value &&
                                std::signbit(value) == ((stored >> 23) & 1)
                          : stored == 0;
      if (!ok) f.fail(bits);
    }
  }
  EXPECT_EQ(f.failures, 0u) << "first failing single (IEEE bits) " << hex(f.first);
}

TEST(MbfCodecOverItsWholeDomain, SinglesBeyondTheLargestMbfMagnitudeOverflow) {
  const float largest = std::bit_cast<float>(0x7EFFFFFFu);  // (2 - 2^-23) * 2^126
  for (float sign : {1.0f, -1.0f}) {
    EXPECT_EQ(patternOf(df::encodeMbf(sign * largest)), sign > 0 ? 0xFF7FFFFFu : 0xFFFFFFFFu);
    for (float beyond :
         {std::nextafter(largest, std::numeric_limits<float>::infinity()),
          std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
      try {
        df::encodeMbf(sign * beyond);
        ADD_FAILURE() << sign * beyond << " was stored";
      } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.code(), rt::kOverflow);
      }
    }
  }
}

}  // namespace
