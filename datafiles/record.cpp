/*
 * Reads and writes typed fields in a byte buffer whose length the field methods leave unchanged.
 * Integers and text go through the bounds-checked byte access, while floating-point fields are cut
 * out as raw bytes and passed through the MBF conversions. A multi-byte setter tests its whole
 * range before the first byte, so a field is either written completely or left alone, and the
 * caller gets no sign of which.
 */
#include "datafiles/record.h"

#include <algorithm>
#include <cstring>

#include "datafiles/mbf.h"

namespace qx {

Record::Record(std::string_view bytes, int length) : bytes_(static_cast<size_t>(length), '\0') {
  std::copy_n(bytes.begin(), std::min(bytes.size(), bytes_.size()), bytes_.begin());
}

void Record::assign(std::string_view bytes) {
  const size_t n = std::min(bytes.size(), bytes_.size());
  std::copy_n(bytes.begin(), n, bytes_.begin());
  // Clears the tail, because after a short read the reused buffer would otherwise keep bytes of
  // the previous record.
  std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), '\0');
}

uint8_t Record::byte(int off) const {
  return inside(off, 1) ? static_cast<uint8_t>(bytes_[static_cast<size_t>(off)]) : 0;
}

void Record::set_byte(int off, uint8_t v) {
  if (inside(off, 1)) bytes_[static_cast<size_t>(off)] = static_cast<char>(v);
}

int16_t Record::int16(int off) const {
  // Bytes F0 0A give 0x0AF0, which is 2800; FF FF gives -1.
  return static_cast<int16_t>(static_cast<uint16_t>(byte(off) | (byte(off + 1) << 8)));
}

void Record::set_int16(int off, int16_t v) {
  // Without this test, set_byte would store half a number at the last offset.
  if (!inside(off, 2)) return;
  const auto u = static_cast<uint16_t>(v);
  set_byte(off, static_cast<uint8_t>(u & 0xFF));
  set_byte(off + 1, static_cast<uint8_t>(u >> 8));
}

namespace {
// Bytes outside the record read as NULs.
template <size_t N>
std::array<uint8_t, N> take(const std::string& bytes, int off) {
  std::array<uint8_t, N> b{};
  if (off >= 0 && static_cast<size_t>(off) + N <= bytes.size()) {
    std::memcpy(b.data(), bytes.data() + off, N);
  } else {
    // A field across the end keeps the bytes that exist: in a 64-byte record, four bytes from 62
    // are two stored ones and two zeros.
    for (size_t i = 0; i < N; ++i) {
      const int at = off + static_cast<int>(i);
      if (at >= 0 && static_cast<size_t>(at) < bytes.size())
        b[i] = static_cast<uint8_t>(bytes[static_cast<size_t>(at)]);
    }
  }
  return b;
}
}  // namespace

float Record::single(int off) const { return mbf_single_to_float(take<4>(bytes_, off)); }

void Record::set_single(int off, double v) {
  if (!inside(off, 4)) return;
  const MbfSingle b = to_mbf_single(v);
  for (size_t i = 0; i < b.size(); ++i) set_byte(off + static_cast<int>(i), b[i]);
}

double Record::double_at(int off) const { return mbf_double_to_double(take<8>(bytes_, off)); }

void Record::set_double(int off, double v) {
  if (!inside(off, 8)) return;
  const MbfDouble b = to_mbf_double(v);
  for (size_t i = 0; i < b.size(); ++i) set_byte(off + static_cast<int>(i), b[i]);
}

std::string Record::text(int off, int width) const {
  if (inside(off, width)) return bytes_.substr(static_cast<size_t>(off), static_cast<size_t>(width));
  // The result keeps the full width here too; a negative width gives an empty string.
  std::string s(static_cast<size_t>(std::max(width, 0)), '\0');
  for (int i = 0; i < width; ++i) s[static_cast<size_t>(i)] = static_cast<char>(byte(off + i));
  return s;
}

void Record::set_text(int off, int width, std::string_view text) {
  if (!inside(off, width)) return;
  for (int i = 0; i < width; ++i) {
    const char c = i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : ' ';
    set_byte(off + i, static_cast<uint8_t>(c));
  }
}

void Record::fill(int off, int width, char c) {
  if (!inside(off, width)) return;
  for (int i = 0; i < width; ++i) set_byte(off + i, static_cast<uint8_t>(c));
}

void Record::copy_range(const Record& src, int first, int last) {
  // Both sides are checked byte by byte, so a shorter source supplies NULs and a shorter target
  // drops the excess. Nothing is copied when last is below first.
  for (int i = first; i <= last; ++i) set_byte(i, src.byte(i));
}

}  // namespace qx
