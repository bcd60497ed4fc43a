#pragma once
// The transaction program: start-up (setup check, the two catalog passes,
// the active portfolio), the register's command loop and the exits.
#include "common/console.h"
#include "common/runtime.h"
#include "trade/trade_session.h"

namespace qx::trade {

// Program entry; leaves by starting the master menu or the catalog program.
void run(Runtime& rt);

class TradeProgram {
 public:
  explicit TradeProgram(Runtime& rt) : rt_(rt), con_(rt.console()), s_(rt) {}

  void start_up();
  void command_loop();

  TradeSession& session() { return s_; }

 private:
  // Back to the master menu at once with a start-up failure's letter.
  [[noreturn]] void leave(char letter);
  bool load_catalog_table();
  bool open_portfolio();
  void offer_requested_purchase();
  Redraw dispatch(int command);
  Redraw help();
  // X (to the master menu) and A (to the catalog program): the catalog
  // update and the portfolio write, then the hand-over. Returns only when a
  // save failed; the user stays in the loop with everything in memory.
  Redraw save_and_leave(char letter, std::string_view program);

  Runtime& rt_;
  Console& con_;
  TradeSession s_;
};

}  // namespace qx::trade
