#pragma once
// The one-line field editor behind every typed value: a highlighted block
// right after a prompt, typed left to right, Backspace removes the last
// character, Enter accepts and Esc abandons. It only collects upper-case
// characters; what they mean is the caller's business, and after a caller's
// message resume_entry() lets the user correct the same text.
#include <string>
#include <string_view>

namespace qx {

class Console;

// Whether an entry begins afresh or continues on the text already typed.
enum class EntryStart { kNew, kResume };

class InputBlock {
 public:
  // `buffer_length` is the program's entry buffer; `block_message` is the
  // program's spelling of the message for moving out of the block.
  InputBlock(Console& console, int buffer_length, std::string_view block_message);

  // Begins a new entry at the cursor: paints the block (a blank, `max_len`
  // typing cells, a blank) in the input colors and runs the key loop.
  // Returns the number of characters typed, or -1 for Esc.
  int start_entry(int max_len);
  // Runs the key loop again on the text, position and cell of the last entry.
  int resume_entry();
  // start_entry or resume_entry.
  int entry(EntryStart start, int max_len) {
    return start == EntryStart::kNew ? start_entry(max_len) : resume_entry();
  }

  int result_length() const { return result_length_; }
  bool esc() const { return result_length_ < 0; }
  // The typed text (empty after Esc).
  std::string text() const;
  // The first `width` characters of the buffer: the typed text padded with
  // what the buffer holds beyond it (spaces after a cleared buffer).
  std::string left(int width) const;
  const std::string& buffer() const { return buffer_; }
  int max_length() const { return max_len_; }
  // Blanks the whole buffer, not only the part the next entry will use.
  void clear_buffer();

  static constexpr std::string_view kBlockMessage = "Can't move out of the input block";
  static constexpr std::string_view kBlockMessagePeriod = "Can't move out of the input block.";
  static constexpr std::string_view kFirstSpace = "First character cannot be a space.";

 private:
  int key_loop();
  void echo(char c);

  Console& con_;
  std::string buffer_;
  std::string_view block_message_;
  int max_len_ = 0;
  int position_ = 1;  // 1-based position of the next character
  int row_ = 1, col_ = 1;  // the cell of the next character
  int result_length_ = 0;
};

}  // namespace qx
