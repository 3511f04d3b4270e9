/*
 * Spells record bytes out by hand for tests and reads them back, with plain vectors passed between
 * the helpers and no state kept.
 */
#include "support/record_bytes.h"

namespace testing_support {

void appendInt16(Bytes& out, int value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  out.push_back(static_cast<std::uint8_t>(bits >> 8));
}

int int16At(const Bytes& bytes, size_t offset) {
  // Both bytes must lie within the vector. The signed cast below restores the sign: FF FF is 65535
  // here and -1 on return.
  const auto bits = static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  return static_cast<std::int16_t>(bits);
}

Value valueAt(const Bytes& bytes, size_t offset) {
  return {bytes[offset], bytes[offset + 1], bytes[offset + 2], bytes[offset + 3]};
}

void append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

Bytes repeated(const Bytes& record, size_t times) {
  Bytes all;
  for (size_t i = 0; i < times; ++i) append(all, record);
  return all;
}

Bytes padded(const std::string& text, size_t width) {
  Bytes bytes(text.begin(),
              text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), width)));
  // Longer text was cut by the copy above, so this step has only blanks to add.
  bytes.resize(width, ' ');
  return bytes;
}

Bytes jobBytes(const std::string& description, const Value& value) {
  Bytes record = padded(description, 135);
  record.insert(record.end(), value.begin(), value.end());
  return record;
}

Bytes countsBytes(int members, int jobs) {
  Bytes out;
  appendInt16(out, members);
  appendInt16(out, jobs);
  return out;
}

Bytes recordOf(const Bytes& file, size_t length, size_t n) {
  // An incomplete last record counts as absent: n = 2 with length 139 needs 278 bytes and returns
  // bytes 139 to 277.
  if (file.size() < n * length) return {};
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>((n - 1) * length),
               file.begin() + static_cast<std::ptrdiff_t>(n * length));
}

}  // namespace testing_support
