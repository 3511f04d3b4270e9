#pragma once
// The widths of the fields of one record, laid one after the other from the
// record's first byte with no gaps. Fields are numbered from 0.

#include <initializer_list>
#include <vector>

namespace df {

class FieldLayout {
 public:
  FieldLayout() = default;
  FieldLayout(std::initializer_list<int> widths);
  FieldLayout(std::vector<int> widths);

  int fieldCount() const { return static_cast<int>(widths_.size()); }
  int width(int field) const;
  int offset(int field) const;
  int recordLength() const { return total_; }

 private:
  std::vector<int> widths_;
  std::vector<int> offsets_;
  int total_ = 0;
};

}  // namespace df
