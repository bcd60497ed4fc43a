#pragma once
// The setup control record: the user's settings and the hand-over between the
// programs, one fixed-length record of "QXSETUP3.CTL" in the program directory.
// Positions are 1-based byte positions. Each program holds its own length
// (64, 128 or 232) and leaves the bytes beyond it in the file as they are.
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

inline constexpr const char* kSetupFileName = "QXSETUP3.CTL";
inline constexpr int kSetupLengthCatalog = 64;
inline constexpr int kSetupLengthCommon = 128;
inline constexpr int kSetupLengthQuotes = 232;

class SetupRecord {
 public:
  explicit SetupRecord(int length = kSetupLengthCommon) : rec_(static_cast<size_t>(length), ' ') {}

  int length() const { return static_cast<int>(rec_.size()); }
  const std::string& bytes() const { return rec_; }
  // Takes the record read from the file; a shorter read is padded with NULs
  // (what lies beyond the end of the file).
  void assign(std::string_view bytes);

  // Raw field access by 1-based position.
  char at(int pos) const { return rec_[static_cast<size_t>(pos - 1)]; }
  void set(int pos, char c) { rec_[static_cast<size_t>(pos - 1)] = c; }
  std::string field(int pos, int width) const;
  void set_field(int pos, int width, std::string_view text);  // blank-padded
  int16_t int_at(int pos) const;
  void set_int(int pos, int16_t v);

  // Usable: "QXS3" at 1-4 and a hand-over letter from "@" to "Z".
  bool valid() const;
  char handover() const { return at(15); }
  void set_handover(char letter) { set(15, letter); }

  // Data directory: the start character at 16 is 57 minus the length, and the
  // text ends at position 56.
  int data_dir_start() const { return static_cast<unsigned char>(at(16)); }
  // Start 33 to 57 and, below 57, a first character not below "A".
  bool data_dir_usable() const;
  bool data_dir_default() const { return data_dir_start() == 57; }
  // The stored directory text (empty for the default directory or when the
  // start is out of range).
  std::string data_directory() const;
  // The prefix data file names get: the directory when it has 2 to 24
  // characters, else nothing. With `one_char_counts` a one-character
  // directory ("\") is used too, as the transaction program does.
  std::string data_prefix(bool one_char_counts = false) const;
  // Stores a directory of 0 to 24 characters: start character, blanks over
  // 33 to 104 (clearing the active and tagged portfolios), the text.
  void store_data_directory(std::string_view dir);
  // Drive letter of a stored "X:" directory, or 0.
  char data_drive() const;

  char scheme_digit() const { return at(19); }
  void set_scheme_digit(char c) { set(19, c); }
  // 0 to 9; anything but a digit is scheme 0.
  int scheme() const;

  char date_order() const { return at(21); }
  char date_separator() const { return at(22); }
  void set_date_format(char order, char separator) { set(21, order); set(22, separator); }

  uint16_t type_mask() const { return static_cast<uint16_t>(int_at(29)); }
  void set_type_mask(uint16_t mask) { set_int(29, static_cast<int16_t>(mask)); }

  int16_t catalog_stamp_copy() const { return int_at(31); }
  void set_catalog_stamp_copy(int16_t v) { set_int(31, v); }

  // Active portfolio at 57-64, trailing blanks removed.
  std::string active_portfolio() const;
  std::string active_portfolio_field() const { return field(57, 8); }
  void set_active_portfolio(std::string_view name8) { set_field(57, 8, name8); }
  bool has_active_portfolio() const { return static_cast<unsigned char>(at(57)) > ' '; }

  // Tagged portfolio slots 1 to 5 at 65, 73, 81, 89, 97.
  void clear_tagged();
  void set_tagged(int slot, std::string_view name8) { set_field(65 + 8 * (slot - 1), 8, name8); }
  std::string tagged(int slot) const { return field(65 + 8 * (slot - 1), 8); }

  // Quote program only (232-byte record).
  std::string import_field_order() const { return field(129, 15); }
  void set_import_field_order(std::string_view s) { set_field(129, 15, s); }
  std::string last_import_file() const { return field(145, 36); }
  void set_last_import_file(std::string_view s) { set_field(145, 36, s); }

 private:
  std::string rec_;
};

// The record the startup program writes on a first run: signature "QXS3",
// hand-over letter "I", the default data directory, scheme `scheme`, date
// order "M", separator "-", all 13 report types, blanks elsewhere.
SetupRecord make_initial_setup(char scheme = '2');

}  // namespace qx
