#pragma once
// The number print form, on the screen and in DATA3, and the reading of typed
// numbers. Every number the programs hold is a single-precision real.
//
// Print form: a sign place (blank, or '-' for a negative value), the digits,
// then one blank. A whole value below 10^7 in magnitude is written as digits
// alone (" 100 ", "-20 ", " 0 " also for -0); any other value as the shortest
// decimal that reads back as the same single-precision real, with an upper-case
// E before an exponent (" 1.5 ", "-0.25 ", " 1.5E+10 ").
//
// Number text: an optional sign, then digits with an optional point and
// optional further digits ("5", "5.", "5.25") or a point and digits (".5"),
// then an optional exponent (E or e, optional sign, digits). Its value is the
// nearest single-precision real, subnormals included; a value too small even for
// those is 0, one beyond its range is no number at all.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

std::string numberPrintForm(float value);

// The print form without its sign place and trailing blank ("4711", "-3", "2.5").
std::string canonicalNumberText(float value);

// Reads `text` as a whole number text; nullopt when it is not one.
std::optional<float> parseNumberText(std::string_view text);

// Reads a typed reply: blanks around the number are ignored and an empty reply
// is 0. nullopt when the reply is not a number.
std::optional<float> parseNumericReply(std::string_view reply);

// The reply with blanks at both ends removed.
std::string_view trimBlanks(std::string_view text);

}  // namespace rt
