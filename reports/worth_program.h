#pragma once
// The market value report program: gathering at start-up, then the reports
// menu with its detail reports M and R and the four summaries.
#include "common/report_output.h"
#include "common/runtime.h"
#include "reports/gathering.h"
#include "reports/worth_figures.h"

namespace qx::reports {

// Program entry: setup check, color scheme, gathering, the reports menu;
// leaves by quitting to DOS or by running the master menu program.
void run_worth(Runtime& rt);

class WorthMenu {
 public:
  WorthMenu(Runtime& rt, const WorthData& data, const WorthFigures& figures)
      : rt_(rt),
        con_(rt.console()),
        data_(data),
        figures_(figures),
        channel_(rt),
        printer_(rt, channel_) {}

  void paint();
  // Row 21 and the key loop, until a command needs the whole menu again.
  void prompt_and_dispatch();
  // The menu until X, Esc or Q.
  void run();

 private:
  Runtime& rt_;
  Console& con_;
  const WorthData& data_;
  const WorthFigures& figures_;
  ReportChannel channel_;
  // The print state (pause choice) lasts the whole run.
  ReportPrinter printer_;
};

}  // namespace qx::reports
