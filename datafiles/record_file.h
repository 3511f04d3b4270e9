#pragma once
// RecordFile: one open file of fixed-length records, addressed by record number
// from 1. Record n occupies the bytes (n - 1) * length up to n * length - 1;
// there is no header and no separator.
//
// The record buffer changes only through readRecord and the field operations,
// and a field operation changes only its own bytes. So a writeRecord stores, in
// every field not set since the last readRecord, exactly the bytes that read
// gave: fields this system never interprets survive every rewrite.
//
// open, readRecord and writeRecord run under the program's error trap: one that
// meets a file held by another station fails with error 70 having touched
// nothing, and the trap may repeat it.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/encoding.h"
#include "datafiles/field_layout.h"
#include "runtime/files/os_file.h"

namespace df {

// The largest record number a file takes.
inline constexpr float kMaxRecordNumber = 16777215.0f;

// Every reply is a single-precision real, while record numbers, day numbers
// and positions are whole.
inline bool isWholeNumber(float value) {
  return std::trunc(value) == value;
}

// True when `number` names one of the records 1 to `count` (a roster count).
inline bool namesRecord(float number, float count) {
  return number >= 1 && number <= count && isWholeNumber(number);
}

class RecordFile {
 public:
  using Bytes = std::vector<std::uint8_t>;

  RecordFile() = default;
  RecordFile(RecordFile&&) = default;
  RecordFile& operator=(RecordFile&&) = default;

  // Opens an existing file (error 53 when missing); `recordLength` must be the
  // layout's total width. A file whose length is not a whole number of records
  // is refused with error 72.
  void open(const std::string& name, int recordLength, FieldLayout layout);
  bool isOpen() const { return file_.isOpen(); }
  const std::string& name() const { return name_; }

  // Error 63 for a record number that is not whole or below 1; error 62 for a
  // record past the end of the file (a short record is never taken whole).
  void readRecord(float recordNumber);
  // A record number past the end lengthens the file.
  void writeRecord(float recordNumber);
  // Reads the record, lets `change` set fields of it, and writes it back, all
  // under one exclusive lock of its bytes: another station's write to the
  // record can come before or after, never between (it would be undone). The
  // record must exist (error 62); where `change` throws, nothing is written.
  template <class Change>
  void updateRecord(float recordNumber, Change&& change) {
    holdRecordWith(recordNumber, [&] {
      change();
      return true;
    });
  }
  // Holds the record under one exclusive lock while `use` runs, from its read
  // to the end: `use` may write the held record as it goes (writeHeldRecord),
  // and its answer tells whether the buffer is written back at the end. No
  // other station reads or writes the record meanwhile; one that tries waits
  // (error 70). Where `use` meets error 70 from another file, the whole hold
  // is repeated from the read.
  template <class Use>
  void holdRecord(float recordNumber, Use&& use) {
    holdRecordWith(recordNumber, [&] { return use(); });
  }
  // Writes the buffer to the record held by holdRecord, within that hold.
  void writeHeldRecord();
  // Flushes what was written to the file to disk, for a step whose next write
  // must not reach the disk before this one.
  void flushToDisk();
  // The number of whole records the file holds at this moment.
  float recordCount();
  // True when the file holds at least `count` whole records. Records are never
  // taken away from an open file, so the count seen at open answers without
  // asking the system whenever it is enough.
  bool holdsRecords(float count);

  float getInt(int field) const;
  void setInt(int field, float value);
  float getReal(int field) const;
  void setReal(int field, float value);
  std::string getText(int field) const;
  // The text padded with blanks to the field's width, or cut to it before the
  // first UTF-8 character that does not fit whole (a field holds bytes).
  void setText(int field, std::string_view text);
  // The four bytes of an MBF real field as stored, for copying without re-encoding.
  MbfBytes getMbf(int field) const;
  void setMbf(int field, const MbfBytes& bytes);
  Bytes getRaw(int field) const;
  void setRaw(int field, const Bytes& bytes);

  void close();

 private:
  void holdRecordWith(float recordNumber, const std::function<bool()>& use);
  off_t offsetOf(float recordNumber) const;
  // The length the file had at open, which it has at least: a write within it
  // needs no look at the length first (three calls a write: lock, pwrite, unlock).
  off_t knownLength() const {
    return static_cast<off_t>(recordsAtOpen_) * static_cast<off_t>(buffer_.size());
  }
  std::uint8_t* fieldBytes(int field, int expectedWidth);
  const std::uint8_t* fieldBytes(int field, int expectedWidth) const;

  std::string name_;
  rt::OsFile file_;
  FieldLayout layout_{};
  Bytes buffer_;
  float recordsAtOpen_ = 0;
  off_t heldOffset_ = -1;  // the record holdRecord holds, or -1
};

}  // namespace df
