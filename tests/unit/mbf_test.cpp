/*
 * Checks the conversions between IEEE numbers and the Microsoft Binary Format, single and double,
 * and the record class that stores such fields at byte offsets. Encodings are compared with fixed
 * bytes and with the fixture encoder, then decoded again to see that the value survives. Sweeps
 * over many bit patterns cover the common range, while separate tests pin down overflow,
 * underflow, NaN and rounding ties. The random generators have fixed seeds, so a failing single
 * precision pattern turns up again on the next run.
 */
#include "datafiles/mbf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "datafiles/record.h"
#include "tests/fixtures/file_bytes.h"

namespace qx {
namespace {

MbfSingle s4(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) { return {b0, b1, b2, b3}; }

// The fixture encoders' results are compared as strings, so the byte arrays are brought to that
// form, NUL bytes included.
std::string as_string(const MbfSingle& b) { return {b.begin(), b.end()}; }
std::string as_string(const MbfDouble& b) { return {b.begin(), b.end()}; }

// Copying the bytes reinterprets the pattern without breaking the aliasing rules, as a pointer
// cast would.
float float_of_bits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The last byte is the exponent, biased so that 0x81 means 1.0 up to 2.0; the top bit of the byte
// before it is the sign, and the leading mantissa bit is implied. For 1000, 0x8A gives 2^9 = 512
// and 0x7A, with the implied bit, 1.953125; their product is 1000.
TEST(MbfSingle, KnownEncodings) {
  struct Case {
    double value;
    MbfSingle bytes;
  } cases[] = {
      {1000.0, s4(0x00, 0x00, 0x7A, 0x8A)},  {1.0, s4(0x00, 0x00, 0x00, 0x81)},
      {-1.0, s4(0x00, 0x00, 0x80, 0x81)},    {0.5, s4(0x00, 0x00, 0x00, 0x80)},
      {10.0, s4(0x00, 0x00, 0x20, 0x84)},    {0.0, s4(0, 0, 0, 0)},
      {-1000.0, s4(0x00, 0x00, 0xFA, 0x8A)}, {93088.0, s4(0x00, 0xD0, 0x35, 0x91)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_mbf_single(c.value), c.bytes) << c.value;
    EXPECT_EQ(mbf_single_to_double(c.bytes), c.value) << c.value;
    EXPECT_EQ(as_string(to_mbf_single(c.value)), fixture::mbf4(c.value)) << c.value;
  }
}

TEST(MbfSingle, ExponentZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(mbf_single_to_double(s4(0xFF, 0xFF, 0xFF, 0x00)), 0.0);
  EXPECT_EQ(mbf_single_to_float(s4(0x12, 0x34, 0x80, 0x00)), 0.0f);
  // Zero has a single encoding here, so the sign of -0.0 is lost.
  EXPECT_EQ(to_mbf_single(-0.0), s4(0, 0, 0, 0));
}

// Every float that MBF can hold comes back unchanged, and its bytes are the
// ones the fixture encoder (written separately from the layout) gives.
TEST(MbfSingle, FloatsInRangeRoundTripExactly) {
  std::mt19937 rng(7);
  int checked = 0;
  // The counter has 64 bits because the end, 2^32, does not fit in 32. The uneven step of 1009 to
  // 1264 varies the low mantissa bits while still crossing all exponents and both signs.
  for (uint64_t u = 0; u < (1ull << 32); u += 1009 + (rng() & 255)) {
    const float f = float_of_bits(static_cast<uint32_t>(u));
    if (!std::isfinite(f) || f == 0.0f) continue;
    // MBF singles run from 2^-128 to just under 2^127; values outside are clamped or become zero
    // and cannot round trip.
    if (std::fabs(f) < std::ldexp(1.0f, -128) || std::fabs(f) >= std::ldexp(1.0f, 127)) continue;
    const MbfSingle b = to_mbf_single(f);
    ASSERT_EQ(mbf_single_to_float(b), f) << std::hexfloat << f;
    // Below FLT_MIN the float is a denormal, and only the round trip is checked, not the fixture's
    // bytes.
    if (std::fabs(f) >= FLT_MIN) {
      ASSERT_EQ(as_string(b), fixture::mbf4(f)) << std::hexfloat << f;
    }
    ++checked;
  }
  // Guards against a filter that skips nearly everything and lets the test pass without checking
  // much.
  EXPECT_GT(checked, 1000000);
}

// And every MBF single whose value is a normal float maps there and back.
TEST(MbfSingle, MbfValuesInFloatRangeRoundTripExactly) {
  std::mt19937 rng(11);
  // Exponent byte 3 stands for 2^-126, the smallest normal float. Bytes 1 and 2 fall among the
  // denormals, where a float lacks the bits for a full mantissa.
  for (int e = 3; e <= 255; ++e) {
    for (int n = 0; n < 2000; ++n) {
      // 24 random bits fill the mantissa and, with the highest one, the sign.
      const uint32_t m = rng() & 0xFFFFFF;
      const MbfSingle b = s4(static_cast<uint8_t>(m), static_cast<uint8_t>(m >> 8),
                             static_cast<uint8_t>(m >> 16), static_cast<uint8_t>(e));
      ASSERT_EQ(to_mbf_single(mbf_single_to_float(b)), b) << e << " " << m;
    }
  }
}

// Too large a magnitude gives the largest MBF value of the same sign, too small a one gives zero,
// and so does NaN. The limit is 2^127 itself, well below FLT_MAX.
TEST(MbfSingle, ValuesMbfCannotHold) {
  const MbfSingle max_pos = s4(0xFF, 0xFF, 0x7F, 0xFF);
  const MbfSingle max_neg = s4(0xFF, 0xFF, 0xFF, 0xFF);
  EXPECT_EQ(to_mbf_single(std::numeric_limits<double>::infinity()), max_pos);
  EXPECT_EQ(to_mbf_single(-std::numeric_limits<double>::infinity()), max_neg);
  EXPECT_EQ(to_mbf_single(FLT_MAX), max_pos);
  EXPECT_EQ(to_mbf_single(-std::ldexp(1.0, 127)), max_neg);
  EXPECT_EQ(to_mbf_single(1e300), max_pos);
  EXPECT_EQ(to_mbf_single(std::numeric_limits<double>::quiet_NaN()), s4(0, 0, 0, 0));
  EXPECT_EQ(to_mbf_single(std::ldexp(1.0, -129)), s4(0, 0, 0, 0));
  EXPECT_EQ(to_mbf_single(-1e-45), s4(0, 0, 0, 0));
  // A float below the normal range that MBF still holds stays exact.
  EXPECT_EQ(to_mbf_single(std::ldexp(1.0f, -127)), s4(0, 0, 0, 2));
  EXPECT_EQ(mbf_single_to_double(max_pos), std::ldexp(16777215.0, 103));
}

TEST(MbfSingle, SmallestMbfValuesBecomeTheNearestFloat) {
  // (1 + 2^-23) * 2^-128 lies between float denormals 2^-149 apart.
  EXPECT_EQ(mbf_single_to_float(s4(1, 0, 0, 1)), std::ldexp(1.0f, -128));
  // A double has room for the last mantissa bit, so this conversion is exact where the float one
  // rounds.
  EXPECT_EQ(mbf_single_to_double(s4(1, 0, 0, 1)), std::ldexp(1.0 + std::ldexp(1.0, -23), -128));
}

TEST(MbfSingle, DoublesRoundToTheNearestSingleTiesToEven) {
  EXPECT_EQ(to_mbf_single(0.1), s4(0xCD, 0xCC, 0x4C, 0x7D));
  // Halfway between mantissas 0 and 1, so the even 0 wins; the next line lies halfway between 1
  // and 2 and goes to 2.
  EXPECT_EQ(to_mbf_single(1.0 + std::ldexp(1.0, -24)), s4(0, 0, 0, 0x81));
  EXPECT_EQ(to_mbf_single(1.0 + 3 * std::ldexp(1.0, -24)), s4(2, 0, 0, 0x81));
  // Rounding up the largest mantissa carries into the exponent.
  EXPECT_EQ(to_mbf_single(2.0 - std::ldexp(1.0, -25)), s4(0, 0, 0, 0x82));
}

TEST(MbfDouble, KnownEncodingsAndRoundTrip) {
  EXPECT_EQ(to_mbf_double(1000.0), (MbfDouble{0, 0, 0, 0, 0, 0, 0x7A, 0x8A}));
  EXPECT_EQ(to_mbf_double(-0.5), (MbfDouble{0, 0, 0, 0, 0, 0, 0x80, 0x80}));
  EXPECT_EQ(mbf_double_to_double(MbfDouble{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}), 0.0);
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> mant(0.5, 1.0);
  // With a mantissa from 0.5 to 1.0 these exponents span the MBF range, from 2^-128 to just under
  // 2^127. The 53 significant bits of a double fit in the 56 of an MBF double, so equality can be
  // exact.
  std::uniform_int_distribution<int> exp(-127, 127);
  for (int n = 0; n < 200000; ++n) {
    const double v = std::ldexp(mant(rng), exp(rng)) * (n % 2 ? -1 : 1);
    const MbfDouble b = to_mbf_double(v);
    ASSERT_EQ(mbf_double_to_double(b), v) << std::hexfloat << v;
    ASSERT_EQ(as_string(b), fixture::mbf8(v)) << std::hexfloat << v;
  }
  EXPECT_EQ(to_mbf_double(std::numeric_limits<double>::quiet_NaN()), MbfDouble{});
  EXPECT_EQ(to_mbf_double(1e40), (MbfDouble{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}));
  EXPECT_EQ(to_mbf_double(1e-40), MbfDouble{});
}

TEST(MbfDouble, ThreeExtraMantissaBitsRoundToNearestEven) {
  // The lowest byte counts in steps of 2^-55, eight of which make one ulp of a double at 1.0.
  auto one_plus = [](uint8_t low) { return MbfDouble{low, 0, 0, 0, 0, 0, 0, 0x81}; };
  const double ulp = std::ldexp(1.0, -52);
  EXPECT_EQ(mbf_double_to_double(one_plus(1)), 1.0);             // an eighth of an ulp
  EXPECT_EQ(mbf_double_to_double(one_plus(4)), 1.0);             // half: to even
  EXPECT_EQ(mbf_double_to_double(one_plus(5)), 1.0 + ulp);       // above half
  EXPECT_EQ(mbf_double_to_double(one_plus(12)), 1.0 + 2 * ulp);  // 1.5 ulp: to even
  const MbfDouble max{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
  EXPECT_EQ(mbf_double_to_double(max), std::ldexp(1.0, 127));  // carries into the exponent
}

TEST(Record, TypedFieldsAtOffsets) {
  // The four fields fill the 16 bytes without a gap: 2 for the integer, 4 and 8 for the numbers, 2
  // for the text, which is padded with a blank.
  Record r(16);
  r.set_int16(0, -2);
  r.set_single(2, 1000.0);
  r.set_double(6, 1000.0);
  r.set_text(14, 2, "X");
  EXPECT_EQ(r.bytes(),
            std::string("\xFE\xFF", 2) + fixture::mbf4(1000.0) + fixture::mbf8(1000.0) + "X ");
  EXPECT_EQ(r.int16(0), -2);
  EXPECT_EQ(r.single(2), 1000.0f);
  EXPECT_EQ(r.double_at(6), 1000.0);
  EXPECT_EQ(r.text(14, 2), "X ");
  // Outside the record: NULs to read, nothing written.
  EXPECT_EQ(r.int16(15), 0x0020);
  EXPECT_EQ(r.text(14, 4), std::string("X \0\0", 4));
  const std::string before = r.bytes();
  // Bytes 12 to 19 would cross the end at 16. The whole write is dropped, including the four bytes
  // that would have fitted.
  r.set_double(12, 5.0);
  EXPECT_EQ(r.bytes(), before);
  EXPECT_EQ(Record("abc", 5).bytes(), std::string("abc\0\0", 5));
  // The partial updates copy byte ranges between records.
  Record disk("0123456789", 10);
  // The two numbers are the first and last offset, both included: 2 to 4 brings over "cde" and
  // leaves the 5 alone.
  disk.copy_range(Record("abcdefghij", 10), 2, 4);
  EXPECT_EQ(disk.bytes(), "01cde56789");
}

}  // namespace
}  // namespace qx
