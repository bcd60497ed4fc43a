#pragma once
// The quote program: the quote screen with the catalog's quotable
// securities one type group at a time, new quotes typed (E) or imported (I),
// buy and sell targets (B, S), and on leaving the choice of what the new
// quotes replace, written into the catalog.
#include <string>
#include <vector>

#include "common/console.h"
#include "common/list_selector.h"
#include "common/report_output.h"
#include "common/runtime.h"
#include "quotes/quote_catalog.h"
#include "quotes/quote_save.h"

namespace qx::quotes {

// Program entry: setup check, colors, the quote screen; leaves by handing
// over to the master menu program.
void run(Runtime& rt);

// The column headings of the screen and the printout: the prices' from
// column 37 of both lines, the names' from column 3 of the second.
inline constexpr std::string_view kPriceHeadingUpper = "CURRENT    BUY    SELL     NEW   CHNG.FROM";
inline constexpr std::string_view kPriceHeadingLower = "  QUOTE  TARGET  TARGET   QUOTE  CUR.QUOTE";
inline constexpr std::string_view kNameHeading = "SYMBOL  EX  NAME OF SECURITY";

// The texts of the report dates at the top of the screen, also printed.
struct DateHeadings {
  std::string title;       // "CURRENT QUOTE SCREEN AS OF ..."
  std::string beginning;   // "Beginning report date will be ...", or empty
  std::string new_quotes;  // "New quotes are as of ...", or empty
};

class QuoteScreen {
 public:
  explicit QuoteScreen(Runtime& rt);
  QuoteScreen(const QuoteScreen&) = delete;
  QuoteScreen& operator=(const QuoteScreen&) = delete;

  // Frame, catalog, screen and command loop; ends with the hand-over.
  [[noreturn]] void start();

  // --- services of the screen for the import --------------------------------
  Runtime& runtime() { return rt_; }
  std::vector<QuoteEntry>& table() { return cat_.table; }
  // Paints the price columns and the change of table entry `index` (0-based)
  // again when its line is in the window.
  void repaint_prices(int index);
  // Asks for the date of the new quotes and shows it in the headings; sets
  // the pending flag.
  void date_new_quotes();
  void set_pending() { pending_ = true; }
  // The selected line back in the normal colors.
  void hide_bar() { sel_.hide_bar(); }
  // Everything above the prompt rows again (after a help screen); rows 19 to
  // 24 are left blank.
  void paint_body();
  void clear_prompt_rows();
  DateHeadings date_headings();

  // The date text of a serial: characters 2 to 11 (a blank and the date),
  // or characters 3 to 11 (the date alone).
  std::string date10(float serial);
  std::string date9(float serial);

 private:
  const QuoteEntry& entry(int item) const { return cat_.table[static_cast<size_t>(item - 1)]; }
  QuoteEntry& entry(int item) { return cat_.table[static_cast<size_t>(item - 1)]; }
  int count() const { return static_cast<int>(cat_.table.size()); }

  // Runs until a command leaves the program.
  [[noreturn]] void command_loop();
  Redraw command();

  // Drawing.
  void paint_all();
  void paint_frame();
  void paint_headings();
  void paint_group_heading(int item);
  void paint_legend();
  void draw_line(int item, int row);
  void paint_prices(int item, int row);

  // Commands.
  Redraw help();
  Redraw print();
  Redraw change_target(bool buy);
  Redraw enter_quotes();
  Redraw exit();
  void paint_save_choice(const SaveOffers& offers);
  bool confirm_exit_without_saving();
  [[noreturn]] void save(SaveChoice choice);
  [[noreturn]] void leave();

  Runtime& rt_;
  Console& con_;
  QuoteCatalog cat_;
  ListSelector sel_;
  float new_quotes_date_ = 0;
  // Quotes were dated (by E or an import); until then only targets changed.
  bool quotes_dated_ = false;
  bool pending_ = false;
  // The print state lasts the run: the pause choice carries over.
  ReportChannel report_channel_{rt_};
  ReportPrinter printer_{rt_, report_channel_};
};

}  // namespace qx::quotes
