/*
 * Draws the transaction register and keeps its list selector in step with the portfolio.
 * register_line turns a lot and its catalog entry into text cells, and paint_fields puts some or
 * all of them on a row; painting a line, a cell or the values goes through this pair. The selector
 * decides which lots are in the window and calls back through hooks to draw them. Adding or
 * removing a lot here changes the portfolio first, then the selector's count, then its position,
 * and only then repaints.
 */
#include "trade/register_screen.h"

#include <algorithm>
#include <initializer_list>

#include "common/dates.h"
#include "common/line_layout.h"
#include "common/number_picture.h"
#include "trade/lot_math.h"

namespace qx::trade {

namespace {

// Quantity, price and cost pictures are 11 characters wide, as is kBlankCell, so a blank cell
// fully covers an earlier figure. The market value picture has 12.
constexpr std::string_view kQuantityPicture = "######.### ";
constexpr std::string_view kCostPicture = "#######.## ";
constexpr std::string_view kValuePicture = "########.## ";
// The field after the six cells: the gain.
constexpr int kGainField = kCells + 1;
const std::string kBlankCell(11, ' ');

// Characters 2 to 12 of the date text: the date with a blank either side.
std::string date_cell(float serial, SetupRecord& setup) {
  return format_date(serial, setup).substr(1, 11);
}

}  // namespace

// Builds the texts without touching the screen. The marker `*` shows a lot that has a symbol but
// no catalog entry; an all-blank symbol gets none.
RegisterLine register_line(const Lot& lot, const Catalog& catalog, SetupRecord& setup) {
  RegisterLine line;
  const std::string symbol = lot.symbol();
  if (lot.catalog_index == 0 && symbol != std::string(7, ' ')) line.marker = '*';
  const char letter = lot.type_letter();
  const bool long_symbol = letter >= 'A' && letter <= 'E';
  // Both forms are 8 characters wide: 7 and a blank for types A to E, or the first 6 and two
  // blanks for the others.
  line.cells[1] = long_symbol ? symbol + " " : symbol.substr(0, 6) + "  ";
  const bool cash_like = letter >= 'A' && letter <= 'C';
  line.cells[2] = cash_like ? kBlankCell
                            : format_picture(kQuantityPicture, current_units(lot, catalog));
  line.cells[3] = date_cell(lot.purchase_date(), setup);
  line.cells[4] = format_picture(kCostPicture, lot.cost());
  if (cash_like) {
    line.cells[5] = kBlankCell;
  } else if (!lot.is_open()) {
    line.cells[5] = date_cell(lot.sale_date(), setup);
  } else {
    const CatalogEntry* e = lot_entry(lot, catalog);
    // A price of zero counts as no price and leaves the cell blank. Such a lot is valued at cost,
    // so its gain shows as zero.
    line.cells[5] = e != nullptr && e->ending_price() > 0
                        ? format_picture(kQuantityPicture, e->ending_price())
                        : kBlankCell;
  }
  const double value = lot_value(lot, catalog);
  line.cells[6] = format_picture(kValuePicture, value);
  const double gain = value - lot.cost();
  line.gain = gain_text(gain);
  // The sign is tested after rounding to the cent: a gain of -0.004 rounds to 0 and stays in the
  // normal colour, while -0.006 rounds to -0.01 and is a loss. A gain too wide for its column also
  // takes the error colour.
  line.gain_in_error_color = !gain_fits(gain) || round_cents(gain) < 0;
  return line;
}

// The hooks capture `this` and read portfolio_, so the object must stay at one address and the
// portfolio must outlive it. Rows 7 to 17 give a window of 11 lines, and lots are grouped by type
// letter.
RegisterScreen::RegisterScreen(Runtime& rt, Catalog& catalog, Portfolio& portfolio)
    : rt_(rt),
      con_(rt.console()),
      catalog_(catalog),
      portfolio_(portfolio),
      name8_(8, ' '),
      selector_(rt, ListWindow{.first_row = 7, .last_row = 17, .lines_per_item = 1,
                               .columns = kCells, .left = 2, .right = 79},
                ListHooks{
                    .draw_item = [this](int lot, int row) { paint_line_at(lot, row); },
                    .draw_bar = [this](int lot, int, int column,
                                       bool on) { paint_cell(lot, column, on); },
                    .group_of = [this](int lot) { return int{portfolio_.lot(lot).type_letter()}; },
                    .draw_heading = [this](int lot) {
                      paint_type_heading(portfolio_.lot(lot).type());
                    }},
                std::string(kEmptyPortfolio)) {}

// A lot number below 1 is never visible, whatever top the selector reports for an empty list.
bool RegisterScreen::visible(int lot) const {
  return lot >= 1 && lot >= selector_.top() && lot <= selector_.bottom();
}

// The count goes first, so the position is set against the present number of lots. Nothing is
// painted here; the caller does that.
void RegisterScreen::place(int top, int selected) {
  selector_.set_count(portfolio_.count());
  selector_.place(top, selected);
}

void RegisterScreen::paint_titles() {
  con_.normal();
  con_.frame(1, 18, 1, 80);
  con_.divider(6, 1, 80);
  con_.put(2, 3, "TRANSACTION REGISTER - QX3.00");
  const std::string updated = format_date(portfolio_.last_updated, rt_.setup()).substr(1, 10);
  con_.put(2, 54, "LAST UPDATED ON" + updated);
  con_.put(4, 3, "                      DATE OF   PURCHASE");
  con_.print("  DATE OF SALE    MARKET       GAIN");
  con_.put(5, 3, "SYMBOL               PURCHASE      COST ");
  con_.print("  OR CUR.PRICE     VALUE     OR ");
  con_.print("LOSS", Role::kErrorSteady);
}

// A type below 1 stands for an empty window and blanks both places. Each unit text is 6 characters
// long, so it overwrites the one before it; types 1 to 3 have no quantity and get blanks.
void RegisterScreen::paint_type_heading(int type) {
  if (type < 1) {
    con_.put(4, 3, std::string(12, ' '));
    con_.put(5, 14, std::string(6, ' '));
    return;
  }
  con_.put(4, 3, security_type_name(type), Role::kHighlight);
  std::string_view units = "      ";
  if (type >= 7 && type <= 9)
    units = "SHARES";
  else if (type >= 4)
    units = " UNITS";
  con_.put(5, 14, units);
}

// The heading comes from the top line's type, then the selector draws the lines through its hooks.
void RegisterScreen::paint_window() {
  const int top = selector_.top();
  paint_type_heading(top >= 1 ? portfolio_.lot(top).type() : 0);
  repaint_lines();
}

void RegisterScreen::repaint_lines() { selector_.draw_window(); }

void RegisterScreen::clear_prompt_rows() {
  for (int r = 19; r <= 24; ++r) con_.clear_row(r);
}

// Must be drawn again after a dialogue, since the prompts use the same rows 19 to 24.
void RegisterScreen::paint_legend() {
  con_.normal();
  clear_prompt_rows();
  const std::string arrows = {box::kArrowUp, box::kArrowDown};
  const std::string moves = arrows + " PgUp PgDn Home End";
  const std::string left_right = {box::kArrowLeft, ' ', box::kArrowRight};
  con_.prompt(19, 1, {" The ", "Ctrl-PgUp", " and ", "Ctrl-PgDn",
                      " keys are used to display the other security TYPES."});
  con_.prompt(20, 1, {" The ", moves, " keys are used to select a purchase of the SAME type."});
  con_.prompt(21, 1, {" ", "A", "=ADD a new security        ", "D", "=DELETE selected trans.   ",
                      left_right, " selects a data item"});
  con_.prompt(22, 1, {" ", "B", "=BUY (new transaction)     ", "S", "=SELL selected security     ",
                      "P", "=PRINT transact.list"});
  con_.prompt(23, 1, {" ", "C", "=CHANGE selected item      ", "L", "=spLit or distribution      ",
                      "T", "=enter the TAX rates"});
  con_.prompt(24, 1, {" Press appropriate key for required function:             ", "H",
                      "=HELP         ", "X", "=EXIT"});
  // Row 25 is outside clear_prompt_rows, so the name and lot count survive the prompts. The count
  // is refreshed only when the legend is painted, not by insert_lot or remove_lot.
  con_.put(25, 56, name8_, Role::kHighlight);
  con_.print(format_picture(" is ###/### full", {double(portfolio_.count()),
                                                  double(portfolio_.capacity)}));
}

// The screen is cleared first, as each of the three parts paints only its own area.
void RegisterScreen::paint_all() {
  con_.normal();
  con_.clear_screen();
  paint_titles();
  paint_window();
  paint_legend();
}

void RegisterScreen::paint_line(int lot) {
  if (visible(lot)) paint_line_at(lot, row_of(lot));
}

void RegisterScreen::paint_line_at(int lot, int row) {
  paint_fields(row, register_line(portfolio_.lot(lot), catalog_, rt_.setup()), 0, kGainField);
}

// Paints fields `first` to `last`, where 0 is the marker, 1 to 6 are the cells and 7 is the gain.
// A given `role` overrides the colours, including the error colour of a loss.
void RegisterScreen::paint_fields(int row, const RegisterLine& line, int first, int last,
                                  std::optional<Role> role) {
  // A figure wider than its picture pushes what follows along the row; the
  // row ends at the frame.
  ScreenLine out(con_, row, 79, 2);
  const std::string marker(1, line.marker);
  for (int f = 0; f <= kGainField; ++f) {
    const bool gain = f == kGainField;
    const int col = f == 0 ? 2 : gain ? kGainCol : kCellSpans[static_cast<size_t>(f)].col;
    const std::string& text = f == 0 ? marker : gain ? line.gain : line.cells[static_cast<size_t>(f)];
    // Fields outside the range are still passed to the line layout, so a wide figure among them
    // shifts the painted ones just as it does when the whole row is drawn.
    if (f < first || f > last)
      out.skip(col, text);
    else
      out.put(col, text,
              role ? *role : gain && line.gain_in_error_color ? Role::kErrorSteady : Role::kNormal);
  }
  // Only when the gain was painted is the rest of the row free; clearing after an earlier field
  // would wipe the fields to its right.
  if (last == kGainField) out.clear_rest();
}

// Draws or removes the selection bar on one cell. The marker and gain are outside columns 1 to 6,
// so the bar cannot cover them.
void RegisterScreen::paint_cell(int lot, int column, bool bar) {
  if (!visible(lot) || column < 1 || column > kCells) return;
  paint_fields(row_of(lot), register_line(portfolio_.lot(lot), catalog_, rt_.setup()), column,
               column, bar ? Role::kInput : Role::kNormal);
}

void RegisterScreen::paint_values(int lot, int from_col) {
  if (!visible(lot)) return;
  // Starts at cell 5, so cells 1 to 4 are not repainted here. A `from_col` beyond the last cell
  // leaves `first` at the gain field, and the gain alone is painted.
  int first = 5;
  while (first <= kCells && kCellSpans[static_cast<size_t>(first)].col < from_col) ++first;
  paint_fields(row_of(lot), register_line(portfolio_.lot(lot), catalog_, rt_.setup()), first,
               kGainField);
}

int RegisterScreen::insert_lot(const Lot& lot) {
  const int j = portfolio_.insert(lot);
  selector_.set_count(portfolio_.count());
  // The new lot is visible in the 11-line window, as near its type's first
  // lot as that allows.
  selector_.place(std::max(selector_.first_of_group(j), j - 10), j);
  paint_window();
  return j;
}

void RegisterScreen::remove_lot(int k) {
  // Read before the removal, after which k may name another lot or none.
  const char removed = portfolio_.lot(k).type_letter();
  portfolio_.remove(k);
  const int n = portfolio_.count();
  selector_.set_count(n);
  // With no lots there is nothing to place the selection on.
  if (n == 0) {
    paint_window();
    return;
  }
  // Selects the first lot of the removed type, or of the next type when none is left. If the
  // removed type was the last one, the search stops at lot n and first_of_group goes back to the
  // start of that lot's type. This relies on the lots being in ascending order of type letter.
  int i = 1;
  while (i < n && portfolio_.lot(i).type_letter() < removed) ++i;
  if (portfolio_.lot(i).type_letter() != removed) i = selector_.first_of_group(i);
  selector_.place(i, i);
  paint_window();
}

}  // namespace qx::trade
