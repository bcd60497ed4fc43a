#pragma once
// A fixed-length record of a data file: a byte array with typed fields at
// 0-based offsets. Every format builds its records on this one. Reads beyond
// the end give NUL bytes and a field that does not fit is not written, so a
// damaged record can never make a reader or writer step outside it.
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

class Record {
 public:
  Record() = default;
  explicit Record(int length, char fill = '\0') : bytes_(static_cast<size_t>(length), fill) {}
  // Takes the bytes read from a file, padded with NULs (or cut) to `length`.
  Record(std::string_view bytes, int length);
  // Replaces the contents by `bytes`, padded with NULs (or cut) to the
  // record's length; the buffer is reused.
  void assign(std::string_view bytes);

  int size() const { return static_cast<int>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }
  bool operator==(const Record&) const = default;

  uint8_t byte(int off) const;
  void set_byte(int off, uint8_t v);

  int16_t int16(int off) const;  // little-endian two's complement
  void set_int16(int off, int16_t v);

  float single(int off) const;         // MBF single
  void set_single(int off, double v);  // rounded to the nearest MBF single

  double double_at(int off) const;  // MBF double
  void set_double(int off, double v);

  // Bytes as text; set_text pads with blanks (or cuts) to `width`.
  std::string text(int off, int width) const;
  void set_text(int off, int width, std::string_view text);
  // Sets `width` bytes to `fill`.
  void fill(int off, int width, char fill);
  // Copies the bytes from..to (inclusive) of `from` into this record.
  void copy_range(const Record& src, int first, int last);

 private:
  bool inside(int off, int width) const { return off >= 0 && width >= 0 && off + width <= size(); }
  std::string bytes_;
};

}  // namespace qx
