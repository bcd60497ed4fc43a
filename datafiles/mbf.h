#pragma once
// Numbers as the data files hold them: Microsoft Binary Format singles and
// doubles and 16-bit little-endian integers. Records convert at their
// boundary only; the programs compute in float (prices, dates) and double
// (money, quantities).
//
// MBF single: b0 b1 b2 b3, b3 the exponent e (0 means the value 0), the sign
// in bit 7 of b2, mantissa m = b0 + 256*b1 + 65536*(b2 & 127); the value is
// +-(1 + m/2^23) * 2^(e-129). The double has seven mantissa bytes with the
// sign in bit 7 of b6 and the exponent in b7: +-(1 + m/2^55) * 2^(e-129).
//
// Conversions are exact wherever both sides can hold the value. Elsewhere:
//  - to MBF: NaN becomes 0; infinities and magnitudes beyond the largest MBF
//    value become the largest MBF value of that sign; magnitudes below the
//    smallest MBF value (2^-128) become 0; a double stored as a single is
//    rounded to the nearest single (ties to even).
//  - from MBF: a single is exact as a double; as a float the few values below
//    the float's normal range become the nearest float. An MBF double is
//    rounded to the nearest double (its mantissa has 3 more bits).
#include <array>
#include <cstdint>

namespace qx {

using MbfSingle = std::array<uint8_t, 4>;
using MbfDouble = std::array<uint8_t, 8>;

double mbf_single_to_double(const MbfSingle& b);
float mbf_single_to_float(const MbfSingle& b);
MbfSingle to_mbf_single(double v);

double mbf_double_to_double(const MbfDouble& b);
MbfDouble to_mbf_double(double v);

}  // namespace qx
