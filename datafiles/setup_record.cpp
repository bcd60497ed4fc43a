/*
 * Converts between 1-based positions in one character buffer and the settings stored there. The
 * data directory is aligned to end at 56 and its start position is kept as a character at 16, so
 * the directory methods first read that start and test its range. at and set do not check their
 * position: loops here stop at length(), and callers using fixed positions need a record long
 * enough to hold them.
 */
#include "datafiles/setup_record.h"

#include <algorithm>

namespace qx {

void SetupRecord::assign(std::string_view bytes) {
  for (size_t i = 0; i < rec_.size(); ++i) rec_[i] = i < bytes.size() ? bytes[i] : '\0';
}

std::string SetupRecord::field(int pos, int width) const {
  // In a 128-byte record, a field at 129 reads as all blanks, and eight characters from 125 are
  // four stored ones and four blanks.
  if (pos < 1 || pos > length()) return std::string(static_cast<size_t>(width), ' ');
  std::string s = rec_.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(width));
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

void SetupRecord::set_field(int pos, int width, std::string_view text) {
  for (int i = 0; i < width && pos + i <= length(); ++i)
    set(pos + i, i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : ' ');
}

int16_t SetupRecord::int_at(int pos) const {
  // The unsigned step matters where char is signed: 8191 is stored as FF 1F, and a sign-extended
  // FF would swamp the high byte.
  const auto lo = static_cast<unsigned char>(at(pos));
  const auto hi = static_cast<unsigned char>(at(pos + 1));
  return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
}

void SetupRecord::set_int(int pos, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  set(pos, static_cast<char>(u & 0xFF));
  set(pos + 1, static_cast<char>(u >> 8));
}

bool SetupRecord::valid() const {
  const char h = handover();
  return rec_.compare(0, 4, "QXS3") == 0 && h >= '@' && h <= 'Z';
}

bool SetupRecord::data_dir_usable() const {
  const int p = data_dir_start();
  if (p < 33 || p > 57) return false;
  // Start 57 is an empty directory; position 57 already belongs to the active portfolio, so its
  // character is not tested.
  return p == 57 || static_cast<unsigned char>(at(p)) >= 'A';
}

std::string SetupRecord::data_directory() const {
  const int p = data_dir_start();
  if (p < 33 || p >= 57) return {};
  return rec_.substr(static_cast<size_t>(p - 1), static_cast<size_t>(57 - p));
}

std::string SetupRecord::data_prefix(bool one_char_counts) const {
  const int p = data_dir_start();
  if (p < 33 || p > 57) return {};
  if (p == 56 && !one_char_counts) return {};
  return data_directory();
}

void SetupRecord::store_data_directory(std::string_view dir) {
  // The limit of 24 keeps the start at 33 or above, and longer text loses its end. Six characters
  // give start 51 and fill 51 to 56.
  const int len = std::min<int>(static_cast<int>(dir.size()), 24);
  set(16, static_cast<char>(57 - len));
  // This must run before the text is stored, since it blanks the directory's own place too.
  for (int pos = 33; pos <= 104 && pos <= length(); ++pos) set(pos, ' ');
  for (int i = 0; i < len; ++i) set(57 - len + i, dir[static_cast<size_t>(i)]);
}

char SetupRecord::data_drive() const {
  const std::string d = data_directory();
  if (d.size() >= 2 && d[1] == ':') return d[0];
  return 0;
}

int SetupRecord::scheme() const {
  const char c = scheme_digit();
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::string SetupRecord::active_portfolio() const {
  std::string s = field(57, 8);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

void SetupRecord::clear_tagged() {
  for (int pos = 65; pos <= 104 && pos <= length(); ++pos) set(pos, ' ');
}

SetupRecord make_initial_setup(char scheme) {
  SetupRecord r(kSetupLengthCommon);
  r.set_field(1, 4, "QXS3");
  r.set_handover('I');
  r.set(16, static_cast<char>(57));
  r.set_scheme_digit(scheme);
  r.set_date_format('M', '-');
  // 8191 is 2^13 - 1, one set bit for each of the 13 types.
  r.set_type_mask(8191);
  r.set_catalog_stamp_copy(0);
  return r;
}

}  // namespace qx
