/*
 * These tests fix the mapping between code page 437 bytes and Unicode in both directions, and the
 * plain ASCII replacement for each byte. The round trip covers all 256 bytes, while the glyph
 * table pins chosen code points that a consistent but wrong mapping would get past.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace qx {
namespace {

TEST(Cp437, EveryByteHasItsOwnCodePointAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const char32_t u = cp437_to_unicode(byte);
    // insert reports false for a code point already seen, which would make the way back ambiguous.
    EXPECT_TRUE(seen.insert(u).second) << "byte " << b << " shares U+" << std::hex << uint32_t{u};
    EXPECT_EQ(unicode_to_cp437(u), byte) << "byte " << b;
  }
}

TEST(Cp437, GlyphsOfTheControlRangeFramesAndUpperHalf) {
  struct Case {
    uint8_t byte;
    char32_t u;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {0x01, 0x263A}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020},
      {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB3, 0x2502},
      {0xB6, 0x2562}, {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D}, {0xBF, 0x2510},
      {0xC0, 0x2514}, {0xC4, 0x2500}, {0xC7, 0x255F}, {0xC8, 0x255A}, {0xC9, 0x2554},
      {0xCD, 0x2550}, {0xD9, 0x2518}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.byte), c.u) << int{c.byte};
}

// U+0080 is not byte 0x80, which stands for U+00C7, so passing values through unchanged would fail
// here. U+2503 is the heavy neighbour of the frame line U+2502.
TEST(Cp437, CodePointsOutsideTheSetHaveNoByte) {
  for (char32_t u :
       {char32_t{0x80}, char32_t{0xE8B8}, char32_t{0x4E00}, char32_t{0x2503}, char32_t{0x1F600}}) {
    EXPECT_FALSE(unicode_to_cp437(u).has_value()) << std::hex << uint32_t{u};
  }
}

TEST(Cp437, AsciiStandInsArePrintableAndKeepAscii) {
  for (int b = 0; b < 256; ++b) {
    const char a = cp437_to_ascii(static_cast<uint8_t>(b));
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
    // Printable ASCII must map to itself; other bytes need just some printable character.
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(a, static_cast<char>(b));
    }
  }
  EXPECT_EQ(cp437_to_ascii(0x82), 'e');
  EXPECT_EQ(cp437_to_ascii(0x9A), 'U');
  EXPECT_EQ(cp437_to_ascii(0xC9), '+');
  EXPECT_EQ(cp437_to_ascii(0xCD), '=');
  EXPECT_EQ(cp437_to_ascii(0xB3), '|');
  EXPECT_EQ(cp437_to_ascii(0xC4), '-');
  EXPECT_EQ(cp437_to_ascii(0x00), ' ');
}

}  // namespace
}  // namespace qx
