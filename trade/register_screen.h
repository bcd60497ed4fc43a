#pragma once
// The transaction register: one portfolio's lots, one security type at a
// time, in an 11-line window with a bar on one data cell of the selected lot,
// under the command legend. The commands draw through these services.
#include <array>
#include <optional>
#include <string>

#include "common/list_selector.h"
#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx::trade {

inline constexpr std::string_view kEmptyPortfolio = "Portfolio does not have any data in it!";
inline constexpr std::string_view kMissingFromCatalog = "* security missing from catalog";

// The data cells of a list line, numbered as the selected column (1 to 6):
// symbol, quantity, purchase date, cost, sale date or price, value.
inline constexpr int kCells = 6;
struct CellSpan {
  int col;
  int width;
};
inline constexpr std::array<CellSpan, kCells + 1> kCellSpans = {
    {{0, 0}, {3, 8}, {10, 11}, {22, 11}, {33, 11}, {46, 11}, {57, 12}}};
inline constexpr int kGainCol = 69;

// What a list line shows for one lot.
struct RegisterLine {
  char marker = ' ';                       // "*": not in the catalog
  std::array<std::string, kCells + 1> cells;  // 1 to 6
  std::string gain;                        // the gain column, or "  too big! "
  bool gain_in_error_color = false;        // negative, or too big
};
RegisterLine register_line(const Lot& lot, const Catalog& catalog, SetupRecord& setup);

class RegisterScreen {
 public:
  RegisterScreen(Runtime& rt, Catalog& catalog, Portfolio& portfolio);
  RegisterScreen(const RegisterScreen&) = delete;
  RegisterScreen& operator=(const RegisterScreen&) = delete;

  // The 8 characters shown with the count on row 25.
  void set_portfolio_name(std::string name8) { name8_ = std::move(name8); }
  ListSelector& selector() { return selector_; }
  const ListSelector& selector() const { return selector_; }
  int selected() const { return selector_.selected(); }
  int top() const { return selector_.top(); }
  int column() const { return selector_.column(); }
  bool visible(int lot) const;

  // The window over a changed list: top and selected as given (both 0 for an
  // empty portfolio). Draws nothing.
  void place(int top, int selected);
  // Frame, title with the last-updated date and the column headings.
  void paint_titles();
  // Type name on row 4 and "SHARES", " UNITS" or blanks on row 5; type 0
  // (an empty portfolio) leaves the place blank.
  void paint_type_heading(int type);
  // Type heading of the window's type and the window.
  void paint_window();
  // The window's lines only, the heading as it stands.
  void repaint_lines();
  // Rows 19 to 24 and the portfolio count on row 25.
  void paint_legend();
  void paint_all();
  // Rows 19 to 24 blank, before a command's prompts.
  void clear_prompt_rows();

  void paint_line(int lot);
  // Cell 1 to 6 of a lot, in the input colors (`bar`) or the normal ones.
  void paint_cell(int lot, int column, bool bar);
  // The columns from the sale date or price (46) or from the value (57) to
  // the gain, after the figures of a lot changed.
  void paint_values(int lot, int from_col);
  void show_bar() { selector_.show_bar(); }
  void hide_bar() { selector_.hide_bar(); }

  // Inserts a lot in key and date order, selects it and shows its type.
  int insert_lot(const Lot& lot);
  // Removes a lot and shows its type again (or the next one).
  void remove_lot(int k);

 private:
  int row_of(int lot) const { return selector_.row_of(lot); }
  void paint_line_at(int lot, int row);
  // Fields `first` to `last` of a line (0 the marker, 1 to 6 the cells, 7
  // the gain) where the line's layout puts them, in their own colors or in
  // `role`; after the gain, blanks to the frame.
  void paint_fields(int row, const RegisterLine& line, int first, int last,
                    std::optional<Role> role = std::nullopt);

  Runtime& rt_;
  Console& con_;
  Catalog& catalog_;
  Portfolio& portfolio_;
  std::string name8_;
  ListSelector selector_;
};

}  // namespace qx::trade
