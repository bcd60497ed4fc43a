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

  // Before a command changes the list (under the list's writing lock) and
  // before Enter goes on with a portfolio: the list as the file holds it now.
  // kChanged: another session changed it since the screen read it; the table
  // and the window are then the file's, the bar on the same portfolio where
  // it is still listed, and the message says so; tags written meanwhile,
  // which the buying and selling screen does not show, are taken without a
  // word. On the report screen only a portfolio no longer listed counts as a
  // change, and the tags chosen there stay on those still listed. kFailed:
  // it could not be read (a message was shown).
  enum class Reread { kSame, kChanged, kFailed };
  Reread reread();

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
// `tags`: the tags chosen before, carried over to the entries of the same
// name (the user comes back to the screen).
ReportSelection select_for_reports(Runtime& rt, PortfolioList& list,
                                   const PortfolioList* tags = nullptr);

// The tags chosen on the report screen, written into the list as the file
// holds it now, under its writing lock: another session may have changed it
// since the screen read it. The entries the screen showed get the tags
// chosen for them, the others keep theirs; `list` becomes what was written
// and `cursor` follows its entry (0 when it is gone). kBack: the user
// cancelled while another session held the list.
enum class TagsWrite { kWritten, kBack, kFailed };
TagsWrite write_tags(Runtime& rt, PortfolioList& list, int& cursor);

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
inline constexpr std::string_view kListChanged = "The list was changed by another session.";

}  // namespace qx::menu
