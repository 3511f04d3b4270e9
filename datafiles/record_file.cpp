/*
 * Moves fixed-length records between a locked file and one buffer in memory, whose bytes the field
 * getters and setters decode and encode in place. open sizes the buffer, and that size then serves
 * as the record length in every offset. Setters touch only the buffer; writeRecord or
 * writeHeldRecord stores it whole. A hold keeps one exclusive lock from the read to the last
 * write, and heldOffset_ marks that it is under way.
 */
#include "datafiles/record_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "runtime/errors/error_trap.h"
#include "runtime/errors/runtime_error.h"

namespace df {

void RecordFile::open(const std::string& name, int recordLength, FieldLayout layout) {
  // A length of zero is refused here because the file size is divided by it below.
  if (layout.recordLength() != recordLength || recordLength <= 0)
    throw rt::RuntimeError(rt::kIllegalFunctionCall, name);
  rt::trapped([&] {
    rt::OsFile file = rt::OsFile::openExisting(name, true);
    // Opening looks at the whole file: another station writing any of it refuses us.
    {
      rt::OperationLock hold(file, rt::LockKind::Shared, 0, 0);
      // Records are written whole, so a length that is no whole number of
      // records is a file that was cut or is something else altogether.
      const off_t size = file.size();
      // With 131-byte records, 1310 bytes give 10 records, while 1300 leave 121 over and are
      // refused.
      if (size % recordLength != 0) throw rt::RuntimeError(rt::kDamagedFile, name);
      recordsAtOpen_ = static_cast<float>(size / recordLength);
    }
    // The inner block has ended by now, so the lock taken on `file` is released before `file` is
    // moved from.
    file_ = std::move(file);
  });
  name_ = name;
  layout_ = std::move(layout);
  buffer_.assign(static_cast<size_t>(recordLength), 0);
}

off_t RecordFile::offsetOf(float recordNumber) const {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(recordNumber >= 1 && recordNumber <= kMaxRecordNumber) || !isWholeNumber(recordNumber))
    throw rt::RuntimeError(rt::kBadRecordNumber, name_);
  // Computed in off_t, as a float product would round large offsets. Record 3 of 131 bytes starts
  // at (3 - 1) * 131 = 262.
  return (static_cast<off_t>(recordNumber) - 1) * static_cast<off_t>(buffer_.size());
}

void RecordFile::readRecord(float recordNumber) {
  if (!isOpen()) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  const off_t offset = offsetOf(recordNumber);
  const auto length = static_cast<off_t>(buffer_.size());
  rt::trapped([&] {
    // Read into a separate vector, so a short or failed read leaves buffer_ with its former
    // record.
    Bytes record(buffer_.size());
    {
      rt::OperationLock hold(file_, rt::LockKind::Shared, offset, length);
      if (file_.readAt(record.data(), record.size(), offset) != record.size())
        throw rt::RuntimeError(rt::kInputPastEnd, name_);
    }
    buffer_ = std::move(record);
  });
}

void RecordFile::writeRecord(float recordNumber) {
  if (!isOpen()) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  const off_t offset = offsetOf(recordNumber);
  const auto length = static_cast<off_t>(buffer_.size());
  rt::trapped([&] {
    rt::OperationLock hold(file_, rt::LockKind::Exclusive, offset, length);
    file_.writeAt(buffer_.data(), buffer_.size(), offset, knownLength());
  });
}

void RecordFile::holdRecordWith(float recordNumber, const std::function<bool()>& use) {
  // heldOffset_ has room for one record, so a hold started inside another is refused.
  if (!isOpen() || heldOffset_ >= 0) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  const off_t offset = offsetOf(recordNumber);
  const auto length = static_cast<off_t>(buffer_.size());
  rt::trapped([&] {
    rt::OperationLock hold(file_, rt::LockKind::Exclusive, offset, length);
    Bytes before(buffer_.size());
    if (file_.readAt(before.data(), before.size(), offset) != before.size())
      throw rt::RuntimeError(rt::kInputPastEnd, name_);
    buffer_ = std::move(before);
    heldOffset_ = offset;
    // Clears the mark when `use` throws as well, otherwise later holds would be refused. Declared
    // after the lock, it is destroyed first, so the mark is gone before the lock is.
    struct LetGo {
      off_t& held;
      ~LetGo() { held = -1; }
    } letGo{heldOffset_};
    if (use()) writeHeldRecord();
  });
}

void RecordFile::writeHeldRecord() {
  if (heldOffset_ < 0) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  // Takes no lock of its own: heldOffset_ is set only while holdRecordWith has the exclusive one.
  file_.writeAt(buffer_.data(), buffer_.size(), heldOffset_, knownLength());
}

void RecordFile::flushToDisk() {
  if (!isOpen()) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  file_.syncToDisk();
}

float RecordFile::recordCount() {
  if (!isOpen()) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  // Integer division leaves out an incomplete record at the end: 300 bytes of 131 count as 2.
  return static_cast<float>(file_.size() / static_cast<off_t>(buffer_.size()));
}

bool RecordFile::holdsRecords(float count) {
  if (!isOpen()) throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  return count <= recordsAtOpen_ || count <= recordCount();
}

const std::uint8_t* RecordFile::fieldBytes(int field, int expectedWidth) const {
  // The exact width match keeps a getter or setter from running into the neighbouring field.
  if (layout_.width(field) != expectedWidth)
    throw rt::RuntimeError(rt::kIllegalFunctionCall, name_);
  return buffer_.data() + layout_.offset(field);
}

std::uint8_t* RecordFile::fieldBytes(int field, int expectedWidth) {
  return const_cast<std::uint8_t*>(std::as_const(*this).fieldBytes(field, expectedWidth));
}

float RecordFile::getInt(int field) const {
  return decodeInt16(fieldBytes(field, 2));
}

void RecordFile::setInt(int field, float value) {
  std::uint8_t encoded[2];
  encodeInt16(value, encoded);  // may throw: the buffer stays as it was
  std::memcpy(fieldBytes(field, 2), encoded, 2);
}

float RecordFile::getReal(int field) const {
  return static_cast<float>(decodeMbf(getMbf(field)));
}

void RecordFile::setReal(int field, float value) {
  setMbf(field, encodeMbf(value));
}

MbfBytes RecordFile::getMbf(int field) const {
  MbfBytes bytes;
  std::memcpy(bytes.data(), fieldBytes(field, 4), 4);
  return bytes;
}

void RecordFile::setMbf(int field, const MbfBytes& bytes) {
  std::memcpy(fieldBytes(field, 4), bytes.data(), 4);
}

std::string RecordFile::getText(int field) const {
  const int width = layout_.width(field);
  return std::string(reinterpret_cast<const char*>(fieldBytes(field, width)),
                     static_cast<size_t>(width));
}

void RecordFile::setText(int field, std::string_view text) {
  const int width = layout_.width(field);
  std::uint8_t* target = fieldBytes(field, width);
  // The loop below looks at the first byte left out and steps back while it continues a character.
  // For width 3 and "abé" (4 bytes), byte 3 is a continuation, so kept drops to 2 and the field
  // becomes "ab" and a blank.
  size_t kept = std::min(text.size(), static_cast<size_t>(width));
  // Texts are UTF-8: a cut falls before the character it would split.
  while (kept < text.size() && kept > 0 &&
         (static_cast<unsigned char>(text[kept]) & 0xC0u) == 0x80u)
    --kept;
  std::memcpy(target, text.data(), kept);
  std::memset(target + kept, ' ', static_cast<size_t>(width) - kept);
}

RecordFile::Bytes RecordFile::getRaw(int field) const {
  const int width = layout_.width(field);
  const std::uint8_t* bytes = fieldBytes(field, width);
  return Bytes(bytes, bytes + width);
}

void RecordFile::setRaw(int field, const Bytes& bytes) {
  // Bytes of another length than the field's are refused, never padded or cut.
  std::uint8_t* target = fieldBytes(field, static_cast<int>(bytes.size()));
  std::memcpy(target, bytes.data(), bytes.size());
}

void RecordFile::close() {
  file_.close();
  // name_ stays, so an error raised by a call after close can still name the file.
  buffer_.clear();
  recordsAtOpen_ = 0;
}

}  // namespace df
