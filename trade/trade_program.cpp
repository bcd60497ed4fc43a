#include "trade/trade_program.h"

#include <optional>
#include <string>

#include "common/catalog_io.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/portfolio_io.h"
#include "common/session_locks.h"
#include "trade/buying.h"
#include "trade/catalog_update.h"
#include "trade/distributions.h"
#include "trade/lot_changes.h"
#include "trade/selling.h"
#include "trade/tax_rates.h"
#include "trade/transaction_print.h"

namespace qx::trade {

namespace {

// Keypad digits (Left, Right, Up, Down, PgUp, PgDn, Home, End), then the
// command letters in pairs.
constexpr std::string_view kCommands = "46829371hHxXaAdDbBcClLsStTpP";
// Positions 1 to 8 are the digits; behind them each letter pair yields one Command value. 'L' is
// at position 22, less 8 is 14, the seventh pair, hence kSplit. A new letter pair and its enum
// value must go in at the same place.
constexpr int kDigits = 8;
enum Command { kHelp = 1, kExit, kAdd, kDelete, kBuy, kChange, kSplit, kSell, kTax, kPrint };

}  // namespace

void run(Runtime& rt) {
  TradeProgram program(rt);
  program.start_up();
  program.command_loop();
}

void TradeProgram::leave(char letter) {
  rt_.setup().set_handover(letter);
  hand_over(rt_, "QXMAIN3");
}

void TradeProgram::start_up() {
  con_.mark_message_clear();
  con_.clear_key();
  setup_check(rt_);
  con_.apply_scheme(rt_.setup());
  s_.screen.paint_titles();

  // The record must name a data directory and a portfolio; the name becomes
  // part of a file name, so it must also pass the naming rules.
  SetupRecord& setup = rt_.setup();
  const int marker = setup.data_dir_start();
  const auto first = static_cast<unsigned char>(setup.at(57));
  if (marker < '!' || marker > '9' || first < '0') leave('C');
  const std::string name = setup.active_portfolio();
  if (!usable_portfolio_name(name)) leave('C');
  s_.portfolio_path = portfolio_path(setup.data_prefix(/*one_char_counts=*/true), name);
  s_.screen.set_portfolio_name(setup.active_portfolio_field());
  // The portfolio is written at the exit whatever happens: it is ours for
  // the whole run.
  if (!lock_for_writing(rt_, s_.portfolio_path)) leave('C');
  // This program writes both: what killed writes of them left goes.
  rt_.files().remove_leftovers(catalog_path(setup, /*one_char_counts=*/true));
  rt_.files().remove_leftovers(s_.portfolio_path);

  if (!load_catalog_table()) leave('S');
  if (!open_portfolio()) leave('C');
  s_.screen.clear_prompt_rows();

  s_.screen.paint_titles();
  const Portfolio& p = s_.portfolio;
  int start = 1;
  for (int i = 1; i <= p.count(); ++i) {
    if (p.lot(i).type_letter() == 'H' || p.lot(i).type_letter() == 'I') {
      start = i;
      break;
    }
  }
  s_.screen.selector().set_column(1);
  s_.screen.place(start, start);

  if (rt_.received_letter == 'B') offer_requested_purchase();

  s_.screen.paint_window();
  s_.screen.paint_legend();
  if (p.count() <= 0) con_.show_message(kEmptyPortfolio);
}

bool TradeProgram::load_catalog_table() {
  CatalogReadOptions opt;
  opt.defective = kCatalogUnusable;
  opt.missing = disk_message_text(rt_.id(), DiskMessage::kWrongDisk);
  opt.ask_for_diskette = true;
  // The catalog program alone converts the catalog; this program writes back
  // only its own figures.
  opt.convert = false;
  Catalog& cat = s_.catalog;
  if (stamp_catalog(rt_, cat, opt) != CatalogResult::kOk) return false;
  // Our stamp replaces whatever the catalog program left in the record.
  rt_.setup().set_catalog_stamp_copy(cat.stamp);
  if (cat.header_count > 0 && load_catalog(rt_, cat, opt) != CatalogResult::kOk) return false;
  cat.changed = false;
  s_.catalog_written = cat;
  return true;
}

bool TradeProgram::open_portfolio() {
  for (;;) {
    const PortfolioRead r = read_portfolio(rt_, s_.portfolio_path, s_.catalog, s_.portfolio);
    if (r == PortfolioRead::kOk) return true;
    if (r != PortfolioRead::kMissing) return false;
    con_.prompt(22, 2, "Do you want to start a new portfolio");
    const bool yes = con_.yes_no();
    if (con_.esc()) return false;
    con_.clear_row(22);
    if (yes) return create_portfolio(rt_, s_.portfolio_path, s_.portfolio, rt_.today());
    if (!retry_wrong_disk(rt_)) return false;
  }
}

void TradeProgram::offer_requested_purchase() {
  const Catalog& cat = s_.catalog;
  const int i = cat.selected;  // the entry selected in the catalog program
  if (i < 1 || i > cat.count() || s_.portfolio.full()) return;
  if (cat.entry(i).type() < 1 || cat.entry(i).type() > 13) return;
  std::string symbol = cat.key(i).substr(1, 7);
  while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
  if (symbol.empty()) return;
  con_.prompt(19, 2, {"Do you want to buy ", symbol});
  const bool yes = con_.yes_no();
  con_.clear_row(19);
  if (yes) buy_command(s_, i);
}

void TradeProgram::command_loop() {
  Redraw redraw = Redraw::kNothing;
  for (;;) {
    if (redraw == Redraw::kAll)
      s_.screen.paint_all();
    else if (redraw == Redraw::kLegend)
      s_.screen.paint_legend();
    // Reset at once, so that a pass which runs no command does not paint the same thing again.
    redraw = Redraw::kNothing;
    const Portfolio& p = s_.portfolio;
    // An empty portfolio has no selected lot to look up, so the bar and the catalog check are
    // skipped.
    if (p.count() > 0) {
      s_.screen.show_bar();
      // Kept quiet, and under any message a command has just shown.
      if (p.lot(s_.screen.selected()).catalog_index == 0 && con_.message_clear())
        con_.show_message_quiet(kMissingFromCatalog, Role::kErrorSteady);
    }
    con_.show_cursor_at(24, 46);
    con_.fresh_read();
    // Esc does the same as X: it saves and then leaves.
    if (con_.esc()) {
      redraw = dispatch(kExit);
      continue;
    }
    const int position = con_.lookup(kCommands);
    if (position > kDigits) {
      redraw = dispatch(Console::pair_number(position - kDigits));
      continue;
    }
    // Digits arrive here along with keys that kCommands does not hold; what is not a list move
    // either is reported as a wrong key.
    const std::optional<ListMove> move = s_.screen.selector().move_for_key(con_.key());
    if (move) {
      s_.screen.selector().move(*move);
      continue;
    }
    con_.show_message(Console::kWrongKey);
  }
}

Redraw TradeProgram::dispatch(int command) {
  switch (command) {
    case kHelp: return help();
    case kExit: return save_and_leave('M', "QXMAIN3");
    case kAdd: return save_and_leave('A', "QXSECUR3");
    case kBuy: return buy_command(s_);
    case kSell: return sell_command(s_);
    case kDelete: return delete_command(s_);
    case kChange: return change_command(s_);
    case kSplit: return split_command(s_);
    case kTax: return tax_command(s_);
    case kPrint: return print_command(s_);
    default: return Redraw::kNothing;
  }
}

Redraw TradeProgram::help() {
  con_.clear_row(19);
  return show_help(rt_, "QXTRADE3.HLP") ? Redraw::kAll : Redraw::kLegend;
}

Redraw TradeProgram::save_and_leave(char letter, std::string_view program) {
  // A catalog that is not ours any more: the portfolio can still be saved,
  // without the catalog's figures if the user so chooses.
  if (!may_leave_after_catalog_save(rt_, update_catalog(rt_, s_.catalog, s_.catalog_written)))
    return Redraw::kLegend;
  Portfolio& p = s_.portfolio;
  p.top = s_.screen.top();
  p.selected = s_.screen.selected();
  if (!write_portfolio(rt_, s_.portfolio_path, p, rt_.today())) return Redraw::kLegend;
  rt_.setup().set_handover(letter);
  con_.clear_row(22);  // no remains of the progress messages under the next one
  hand_over(rt_, program);
}

}  // namespace qx::trade
