#pragma once
// The portfolio select screen, one full-screen list in two modes: for the
// reports the user tags the portfolios to include; for buying and selling
// the user picks the portfolio the transaction program opens and maintains
// the list (menu/list_maintenance.h).
#include <string>
#include <string_view>

#include "common/list_selector.h"
#include "common/runtime.h"
#include "datafiles/portfolio_list.h"

namespace qx::menu {

enum class SelectMode { kReports, kTrading };

// The screen's drawing and window over the list table; the commands of both
// modes work through it.
class PortfolioScreen {
 public:
  static constexpr int kFirstRow = 5, kLastRow = 19;

  PortfolioScreen(Runtime& rt, PortfolioList& list, SelectMode mode);

  Runtime& runtime() { return rt_; }
  PortfolioList& list() { return list_; }
  ListSelector& selector() { return selector_; }
  SelectMode mode() const { return mode_; }
  int cursor() const { return selector_.selected(); }

  // Frame, titles and column headings.
  void paint_layout();
  // The window around `cursor`: its top seven entries above it where the
  // list allows; then the list rows are drawn.
  void place_window(int cursor);
  // Window top and cursor as given (the list may have changed), then draws.
  void show_list(int top, int cursor);
  // The tag cells of the entries in the window.
  void redraw_tags();
  void draw_entry(int i, int row);
  void draw_tag(int i, int row);
  // The name and description cells, in the input colors for the bar.
  void draw_cells(int i, int row, bool bar);
  // The warning while the data directory is on drive A or B.
  void diskette_warning();
  void legend();

 private:
  Runtime& rt_;
  Console& con_;
  PortfolioList& list_;
  SelectMode mode_;
  ListSelector selector_;
};

// The report selection of master menu commands M and G. `chosen` when the
// user pressed Enter (at least one entry is then tagged); `shown` when the
// screen was painted (the menu must repaint); `cursor` is the entry under
// the bar.
struct ReportSelection {
  bool chosen = false;
  bool shown = false;
  int cursor = 0;
};
ReportSelection select_for_reports(Runtime& rt, PortfolioList& list);

// Positions 65 to 104: the names of the first five tagged entries in list
// order, or the cursor's entry when none is tagged.
void store_tagged_names(SetupRecord& setup, const PortfolioList& list, int cursor);

// The buying and selling selection of master menu command B. Picking a
// portfolio starts the transaction program and ends this program; otherwise
// the menu is painted anew or, when the list could not be read, only its
// status area is written.
enum class TradingEnd { kPaintMenu, kStatusArea };
TradingEnd select_for_trading(Runtime& rt, PortfolioList& list);

inline constexpr std::string_view kListEmpty = "The portfolio list is empty!";

}  // namespace qx::menu
