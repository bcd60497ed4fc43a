#pragma once
// What the transaction program holds for its whole run: the catalog table,
// the active portfolio's lots and the register screen over them.
#include <string>

#include "common/report_output.h"
#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"
#include "trade/register_screen.h"

namespace qx::trade {

struct TradeSession {
  explicit TradeSession(Runtime& runtime)
      : rt(runtime), con(runtime.console()), screen(runtime, catalog, portfolio) {}
  TradeSession(const TradeSession&) = delete;
  TradeSession& operator=(const TradeSession&) = delete;

  Runtime& rt;
  Console& con;
  Catalog catalog;
  // The catalog's figures as loaded (or last written): the catalog update
  // writes only those that this run changed.
  Catalog catalog_written;
  Portfolio portfolio;
  std::string portfolio_path;
  RegisterScreen screen;
  // The print state of the run: the pause choice carries over.
  ReportChannel report_channel{rt};
  ReportPrinter printer{rt, report_channel};
};

}  // namespace qx::trade
