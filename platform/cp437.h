#pragma once
// Code page 437, the character set of the video memory, and its Unicode forms.
// Every byte has a glyph of its own, the control range 0x01-0x1F and 0x7F
// included (a PC shows them as symbols); byte 0 is shown blank.
#include <cstdint>
#include <optional>

namespace qx {

char32_t cp437_to_unicode(uint8_t byte);
// The byte whose glyph is this code point; none for code points outside the set.
std::optional<uint8_t> unicode_to_cp437(char32_t code_point);
// A printable ASCII stand-in for a device that shows nothing but ASCII
// (letters lose their accents, lines become - | +, shades #).
char cp437_to_ascii(uint8_t byte);

}  // namespace qx
