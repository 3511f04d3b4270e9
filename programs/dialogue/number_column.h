#pragma once
// A figure in a column of a screen, right-aligned, that keeps its column at
// any size a file can make it: a count or a sum over a history of years may
// run to many digits, and two figures must never run together.

#include <string>

namespace dialogue {

// `value` to one decimal place, right-aligned in `width` columns with at
// least one blank before it. A figure that would not fit is shown in the
// exponent form with as many digits as fit ("2.0E+12"), never cut; `width`
// is at least 8.
std::string numberColumn(double value, size_t width);

// The same for a figure shown as stored, in its number print form without
// blanks (a day total: "4096.3"), where it fits.
std::string printFormColumn(float value, size_t width);

}  // namespace dialogue
