/*
 * Turns a list of field widths into byte offsets by a running sum, and refuses field numbers
 * outside the list.
 */
#include "datafiles/field_layout.h"

#include "runtime/errors/runtime_error.h"

namespace df {

FieldLayout::FieldLayout(std::initializer_list<int> widths)
    : FieldLayout(std::vector<int>(widths)) {}

FieldLayout::FieldLayout(std::vector<int> widths) : widths_(std::move(widths)) {
  for (int w : widths_) {
    // Taken before the width is added: widths 2, 4, 2 give offsets 0, 2, 6 and length 8.
    offsets_.push_back(total_);
    total_ += w;
  }
}

int FieldLayout::width(int field) const {
  if (field < 0 || field >= fieldCount()) throw rt::RuntimeError(rt::kSubscriptOutOfRange);
  return widths_[static_cast<size_t>(field)];
}

int FieldLayout::offset(int field) const {
  if (field < 0 || field >= fieldCount()) throw rt::RuntimeError(rt::kSubscriptOutOfRange);
  return offsets_[static_cast<size_t>(field)];
}

}  // namespace df
