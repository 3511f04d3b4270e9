#pragma once
// What a stored text looks like on a screen. Names and descriptions are typed
// at one station and shown at all the others, and anyone who can write the
// shared folder can put any bytes in them: a text is shown only as printable
// UTF-8, so nothing stored can move the cursor, retitle a window or clear
// another member's screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace dialogue {

// The text as it is safe to show: valid UTF-8 printable characters as they
// are; each character that is not printable (a C0 control byte, DEL, a C1
// code, a line or paragraph separator, a mark that reorders text) as one "?";
// and each byte that does not begin a whole, well-formed UTF-8 character
// (a stray continuation byte, a cut or overlong sequence, a surrogate, beyond
// U+10FFFF) as one "?", the next character read from the byte after it.
// Printable text is shown exactly as stored.
std::string shownText(std::string_view stored);

// The columns a terminal gives the text: wide East Asian characters 2,
// combining marks and zero-width characters 0, every other character 1. Meant
// for printable text (what shownText gives); a byte that is not part of a
// well-formed character counts 1, as its "?" will.
size_t displayWidth(std::string_view text);

}  // namespace dialogue
