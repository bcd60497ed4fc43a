#pragma once
// Where the fields of one line go when a field is wider than the place its
// column leaves it: a figure that does not fit its picture is written in
// full behind "%", and the rest of the line must still follow on the same
// line, never on the next one and never past the line's last column (the
// frame on a screen, the printer's width on paper).
//
// A field whose column lies left of the last character already placed gives
// up its leading blanks, down to the one blank that keeps it apart from what
// came before: a figure right-aligned in a picture keeps its place wherever
// its padding can take the overflow, and otherwise follows after one blank.
// A field at or right of that character goes to its column as it stands.
#include <string>
#include <string_view>

#include "common/console.h"

namespace qx {

class LineLayout {
 public:
  struct Placed {
    int column = 0;    // where the part shown begins
    std::string text;  // the part shown (empty: nothing of it fits)
  };

  explicit LineLayout(int last_column, int first_column = 1)
      : last_(last_column), next_(first_column), ink_(first_column) {}

  // A new line, its first character at `first_column`.
  void start(int first_column) { next_ = ink_ = first_column; }
  // Places `text` meant for `column`.
  Placed place(int column, std::string_view text);
  // Text that continues the line: right after the last character placed.
  Placed append(std::string_view text) { return place(next_, text); }

  int next_column() const { return next_; }
  int last_column() const { return last_; }

 private:
  int last_;
  int next_;  // the column after the last character placed
  int ink_;   // the column after the last character placed that is not a blank
};

// The fields of one screen row written through a LineLayout.
class ScreenLine {
 public:
  ScreenLine(Console& con, int row, int last_column, int first_column = 1)
      : con_(con), row_(row), layout_(last_column, first_column) {}
  // Places the field and writes the part shown.
  void put(int column, std::string_view text, Role role = Role::kNormal);
  // Places the field without writing it (it is on the screen as it is).
  void skip(int column, std::string_view text) { layout_.place(column, text); }
  // Blanks from the last character placed to the last column: what a longer
  // line left there.
  void clear_rest();

 private:
  Console& con_;
  int row_;
  LineLayout layout_;
};

}  // namespace qx
