#include "common/input_block.h"

#include <algorithm>

#include "common/console.h"

namespace qx {

InputBlock::InputBlock(Console& console, int buffer_length, std::string_view block_message)
    : con_(console),
      buffer_(static_cast<size_t>(buffer_length), ' '),
      block_message_(block_message) {}

int InputBlock::start_entry(int max_len) {
  max_len_ = std::clamp(max_len, 0, static_cast<int>(buffer_.size()));
  VideoMemory& v = con_.video();
  row_ = v.row();
  const int first = v.col();
  col_ = first + 1;
  std::fill_n(buffer_.begin(), max_len_, ' ');
  // A block that would run past column 80 is cut there rather than wrapped
  // onto the next row; the prompts always leave room for it anyway.
  const int cells = std::min(max_len_ + 2, kCols + 1 - first);
  con_.set_role(Role::kInput);
  con_.print(std::string(static_cast<size_t>(cells), ' '));
  con_.normal();
  position_ = 1;
  return key_loop();
}

int InputBlock::resume_entry() { return key_loop(); }

int InputBlock::key_loop() {
  for (;;) {
    con_.show_cursor_at(row_, std::min(col_, kCols));
    const Key k = con_.next_read();  // type-ahead is taken, not dropped
    if (con_.esc()) {
      result_length_ = -1;
      return result_length_;
    }
    uint8_t c = k.first;
    if (c == kEnterCode) {
      result_length_ = position_ - 1;
      return result_length_;
    }
    if (c == kBackspaceCode) {
      if (position_ == 1) {
        con_.show_message(block_message_);
        continue;
      }
      --position_;
      --col_;
      buffer_[static_cast<size_t>(position_ - 1)] = ' ';
      echo(' ');
      continue;
    }
    if (c == ' ' && position_ == 1) {
      con_.show_message(kFirstSpace);
      continue;
    }
    if (c < 32 || c > 127) {  // extended keys (first code 0), Tab, other controls
      con_.show_message(Console::kWrongKey);
      continue;
    }
    if (c >= 96) c = static_cast<uint8_t>(c - 32);  // every entry is upper case
    if (position_ > max_len_) {
      con_.show_message(block_message_);
      continue;
    }
    buffer_[static_cast<size_t>(position_ - 1)] = static_cast<char>(c);
    echo(static_cast<char>(c));
    ++position_;
    ++col_;
  }
}

void InputBlock::echo(char c) {
  if (col_ > kCols) return;  // the cut-off part of a block shows nothing
  con_.locate(row_, col_);
  con_.print(std::string_view(&c, 1), Role::kInput);
}

std::string InputBlock::text() const {
  if (result_length_ <= 0) return {};
  return buffer_.substr(0, static_cast<size_t>(result_length_));
}

std::string InputBlock::left(int width) const {
  const int n = std::clamp(width, 0, static_cast<int>(buffer_.size()));
  return buffer_.substr(0, static_cast<size_t>(n));
}

void InputBlock::clear_buffer() { std::fill(buffer_.begin(), buffer_.end(), ' '); }

}  // namespace qx
