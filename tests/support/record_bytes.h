#pragma once
// The bytes of the record files as the tests spell them out, independent of the
// encoders under test: integers as two's complement low byte first, MBF values
// as the four bytes a file holds, texts padded with blanks.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;
using Value = std::array<std::uint8_t, 4>;  // MBF bytes as a file holds them

// NONE (no specific person, a recurring job, an entry without a job) and ONCE.
inline constexpr int kNone = 32767;
inline constexpr int kOnce = 32766;

// The two bytes of a 16-bit integer, low byte first, added to `out`.
void appendInt16(Bytes& out, int value);
// The 16-bit integer at `offset`.
int int16At(const Bytes& bytes, size_t offset);
Value valueAt(const Bytes& bytes, size_t offset);

void append(Bytes& out, const Bytes& more);
Bytes repeated(const Bytes& record, size_t times);
// The text cut or padded with blanks to `width`.
Bytes padded(const std::string& text, size_t width);

// A record of JOBS2: the description padded to 135 bytes, then the value.
Bytes jobBytes(const std::string& description, const Value& value);
// The one record of COUNTER5.
Bytes countsBytes(int members, int jobs);

// Record n (from 1) of a file's bytes; empty when the file is shorter.
Bytes recordOf(const Bytes& file, size_t length, size_t n);

}  // namespace testing_support
