#pragma once
// The catalog program: the securities register, one security type at a time,
// with a selector bar on one data cell of the selected security, and the
// commands that maintain the catalog or hand over to the transaction program.
#include <string>

#include "common/catalog_io.h"
#include "common/list_selector.h"
#include "common/report_output.h"
#include "common/runtime.h"
#include "datafiles/catalog.h"

namespace qx::catalog {

// The program body.
void run(Runtime& rt);

// The seven data cells of a register line, left to right.
enum Column {
  kSymbolColumn = 1,
  kExchangeColumn,
  kNameColumn,
  kMaturityColumn,  // the category for common stock and mutual funds
  kRankColumn,
  kBetaColumn,
  kIncomeColumn,
};
inline constexpr int kColumnCount = 7;

// Screen column where a cell starts, and its text: a blank, the value and a
// blank (the beta and income pictures bring their own).
int cell_column(Column c);
std::string cell_text(const CatalogEntry& e, Column c, SetupRecord& setup);

inline constexpr std::string_view kNoSecurities = "Catalog does not have any securities.";

// The register's title and column headings, on the screen and on paper.
inline constexpr std::string_view kRegisterTitle = "SECURITIES REGISTER - QX3.00";
inline constexpr std::string_view kUpdatedLabel = "LAST UPDATED ON";
// From column 37 of the two heading lines; the names' heading from column 3.
inline constexpr std::string_view kHeadingUpper = "       CATEG.OR                     ANNUAL";
inline constexpr std::string_view kHeadingLower = "       MATURITY     RANK    BETA    INCOME";
inline constexpr std::string_view kHeadingNames = "SYMBOL    EX     NAME OF SECURITY";

class RegisterScreen {
 public:
  explicit RegisterScreen(Runtime& rt);
  RegisterScreen(const RegisterScreen&) = delete;
  RegisterScreen& operator=(const RegisterScreen&) = delete;

  // Start-up and the command loop; ends by a hand-over.
  [[noreturn]] void run();

  Runtime& runtime() { return rt_; }
  Console& console() { return con_; }
  Catalog& catalog() { return cat_; }
  ListSelector& selector() { return sel_; }
  // The copy of the selected entry that the entry routines work on.
  CatalogEntry& edit() { return edit_; }

  // Rows 19 to 22 blanked, cursor at row 19, column 1.
  void clear_prompt_area();
  // One cell of `e` on screen row `row`.
  void draw_cell(const CatalogEntry& e, int row, Column c, Role role = Role::kNormal);
  void draw_item(int item, int row);
  // The type name of `item` at row 4 (12 blanks for none).
  void draw_heading(int item);
  void draw_window() { sel_.draw_window(); }
  // Everything but the legend and the message line.
  void full_draw();
  void draw_legend();
  // Puts the selection on `item` (1 to N, or 0 for none) after a change of
  // the list and draws its heading and window. The window starts at the item
  // itself, or else as far up as its type and a line of 10 allow.
  void select(int item, bool window_from_item);
  // Writes the catalog, keeping the window position in the header.
  CatalogResult save();

 private:
  void start_up();
  // No catalog found: true when a new one was created, false when the user
  // put in another diskette (the stamp pass runs again).
  bool offer_new_catalog();
  void draw_frame();
  void draw_titles();
  [[noreturn]] void command_loop();
  Redraw help();
  Redraw exit();
  Redraw buy();
  Redraw print();
  // The master menu gets "M" or "S" and a stamp copy of 0.
  [[noreturn]] void to_master_menu(char letter);

  Runtime& rt_;
  Console& con_;
  Catalog cat_;
  ListSelector sel_;
  CatalogEntry edit_;
  // The print state lasts the run: the pause choice carries over.
  ReportChannel report_channel_{rt_};
  ReportPrinter printer_{rt_, report_channel_};
};

}  // namespace qx::catalog
