/*
 * Fits fields into one line, left to right, cutting them at the last column. Each placement
 * depends on those before it, so skipped fields must be placed too.
 */
#include "common/line_layout.h"

#include <algorithm>

namespace qx {

LineLayout::Placed LineLayout::place(int column, std::string_view text) {
  bool spaced = false;
  if (column < ink_) {
    // Overrun by what came before: one blank after it, then the field
    // without the leading blanks that lie under it.
    const size_t lead = std::min(text.find_first_not_of(' '), text.size());
    const size_t under = static_cast<size_t>(ink_ - column) + 1;
    // With ink_ 11, column 8 and five blanks before "7", four blanks go and one is put back in
    // front: the 7 stays in column 13.
    text.remove_prefix(std::min(lead, under));
    column = ink_;
    spaced = true;
  }
  if (column > last_) return {column, {}};
  const size_t room = static_cast<size_t>(last_ - column) + 1;
  Placed p{column, spaced ? " " : ""};
  // Room is at least 1 here, so subtracting the single blank cannot wrap below zero.
  p.text += text.substr(0, room - p.text.size());
  if (p.text.empty()) return p;
  next_ = column + static_cast<int>(p.text.size());
  const size_t last_ink = p.text.find_last_not_of(' ');
  if (last_ink != std::string::npos) ink_ = column + static_cast<int>(last_ink) + 1;
  return p;
}

void ScreenLine::put(int column, std::string_view text, Role role) {
  const LineLayout::Placed p = layout_.place(column, text);
  if (!p.text.empty()) con_.put(row_, p.column, p.text, role);
}

void ScreenLine::clear_rest() {
  const int from = layout_.next_column(), last = layout_.last_column();
  if (from <= last) con_.put(row_, from, std::string(static_cast<size_t>(last - from + 1), ' '));
}

}  // namespace qx
