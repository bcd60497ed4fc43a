#include "datafiles/mbf.h"

#include <bit>
#include <cmath>
#include <cstddef>

namespace qx {

namespace {

// Both forms share the exponent byte and the bias; they differ in the number
// of mantissa bits (including the hidden leading one): 24 or 56.
template <size_t N>
std::array<uint8_t, N> encode(double v) {
  constexpr int kBits = static_cast<int>(N - 1) * 8;
  constexpr uint64_t kHidden = uint64_t{1} << (kBits - 1);
  std::array<uint8_t, N> out{};
  if (std::isnan(v) || v == 0.0) return out;
  const bool negative = std::signbit(v);
  const double a = std::fabs(v);
  uint64_t mant = 0;
  int exponent = 0;
  if (std::isinf(a)) {
    exponent = 256;
  } else {
    int k = 0;
    const double f = std::frexp(a, &k);  // a = f * 2^k, 0.5 <= f < 1
    // Exact for the double (53 bits fit in 56); rounds a double to 24 bits
    // to nearest, ties to even.
    double scaled = std::nearbyint(std::ldexp(f, kBits));
    if (scaled >= std::ldexp(1.0, kBits)) {
      scaled = std::ldexp(1.0, kBits - 1);
      ++k;
    }
    mant = static_cast<uint64_t>(scaled);
    exponent = k + 128;
  }
  if (exponent < 1) return out;  // below the smallest MBF magnitude
  if (exponent > 255) {          // beyond the largest: clamp
    exponent = 255;
    mant = (kHidden << 1) - 1;
  }
  const uint64_t m = mant - kHidden;
  for (size_t i = 0; i + 1 < N; ++i) out[i] = static_cast<uint8_t>((m >> (8 * i)) & 0xFF);
  if (negative) out[N - 2] = static_cast<uint8_t>(out[N - 2] | 0x80);
  out[N - 1] = static_cast<uint8_t>(exponent);
  return out;
}

template <size_t N>
double decode(const std::array<uint8_t, N>& b) {
  constexpr int kBits = static_cast<int>(N - 1) * 8;
  const int exponent = b[N - 1];
  if (exponent == 0) return 0.0;
  uint64_t m = 0;
  for (size_t i = 0; i + 1 < N; ++i) {
    const uint64_t byte = i + 2 == N ? (b[i] & 0x7Fu) : b[i];
    m |= byte << (8 * i);
  }
  const uint64_t mant = m | (uint64_t{1} << (kBits - 1));
  // The conversion of the 56-bit integer rounds to nearest; the scaling by a
  // power of two is exact, the MBF range lying well inside the double's
  // normal range (2^-183 to 2^71 here), so it is made from its bits.
  const int scale = exponent - 128 - kBits;
  const double a = static_cast<double>(mant) *
                   std::bit_cast<double>(static_cast<uint64_t>(scale + 1023) << 52);
  return (b[N - 2] & 0x80) ? -a : a;
}

}  // namespace

double mbf_single_to_double(const MbfSingle& b) { return decode(b); }
float mbf_single_to_float(const MbfSingle& b) { return static_cast<float>(decode(b)); }
MbfSingle to_mbf_single(double v) { return encode<4>(v); }

double mbf_double_to_double(const MbfDouble& b) { return decode(b); }
MbfDouble to_mbf_double(double v) { return encode<8>(v); }

}  // namespace qx
