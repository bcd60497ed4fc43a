// The gain/loss program's side of the shared gathering: its dates, its own
// header checks and messages, and the tax-lot table it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/loader.h"
#include "reports/gathering.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

using reports::GainsData;
using reports::GatherResult;

// The result starts as kBackToMenu, so a run that stops before the gathering cannot be taken for a
// success. The flag starts false and is set only from inside the callback.
struct GainsRun {
  GatherResult result = GatherResult::kBackToMenu;
  GainsData data;
  bool figures_saw_gathering_order = false;
};

// Runs the start-up steps in the program's order: the setup must be read before its colour scheme
// can be applied. The callback looks at the lots before they are ordered. INCOME is tagged last,
// so its lot is at the back then; after the ordering, a GROWTH lot is.
GainsRun gather(ScreenHarness& h) {
  GainsRun r;
  h.run([&](Runtime& rt) {
    setup_check(rt);
    rt.console().apply_scheme(rt.setup());
    rt.console().clear_screen();
    r.result = reports::gather_gains(rt, r.data, [&](GainsData& d) {
      // Before the ordering the lots stand in portfolio and file order.
      r.figures_saw_gathering_order = !d.lots.empty() && d.lots.back().portfolio == "INCOME  ";
    });
  });
  return r;
}

const std::string kPrompt = " Press the Esc or Enter key to return to the Master Menu.";

TEST(GainsGathering, TakesBothReportDatesAndKeepsOneEntryPerLot) {
  ScreenHarness h(ProgramId::kGains);
  install_growth(h);
  auto c = growth_catalog();
  // The FROM date is the day after this one. 1992 has 366 days, so 72366 plus one day must roll
  // over to 73001 and not give 72367.
  c.beginning_date = 72366;  // 31 Dec 1992: the FROM date is 1 Jan 1993
  h.write_file("CATALOG.POR", c.bytes());
  fixture::PortfolioFixture income;
  income.lots = {{.type = 'A', .symbol = "MMFUND", .bought = 73060, .cost = 700},
                 {.type = 'H',
                  .symbol = "IBM",
                  .units = 5,
                  .bought = kMar29_92,
                  .cost = 250,
                  .sold_units = 5,
                  .sold = 73020,
                  .proceeds = 300}};
  // These writes follow install_growth and so take the place of any files of the same names it
  // laid down.
  h.write_file("INCOME.POR", income.bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "INCOME"}).bytes());
  const GainsRun r = gather(h);
  ASSERT_EQ(r.result, GatherResult::kReady) << h.dump();
  EXPECT_TRUE(r.figures_saw_gathering_order);
  EXPECT_EQ(r.data.through_date, 73088.0f);
  EXPECT_EQ(r.data.from_date, 73001.0f);
  EXPECT_EQ(r.data.basis.portfolios, (std::vector<std::string>{"GROWTH", "INCOME"}));

  // GROWTH: one cash entry (the later balance), IBM, XON, ZZZ, FUND;
  // INCOME: its cash entry and the IBM lot sold within the period.
  const auto& lots = r.data.lots;
  ASSERT_EQ(lots.size(), 7u);
  EXPECT_EQ(r.data.lots_found, 7);
  std::vector<std::string> order;
  // Symbols are padded to seven characters and portfolio names to eight, and the expected strings
  // keep those blanks. Lots of the same symbol stand in portfolio order, GROWTH before INCOME.
  for (const auto& l : lots) order.push_back(l.symbol() + "/" + l.portfolio);
  EXPECT_EQ(order,
            (std::vector<std::string>{"MMFUND /GROWTH  ", "MMFUND /INCOME  ", "ZZZ    /GROWTH  ",
                                      "XON    /GROWTH  ", "IBM    /GROWTH  ", "IBM    /INCOME  ",
                                      "FUND   /GROWTH  "}));
  EXPECT_EQ(lots[0].cost, 1500);
  EXPECT_EQ(lots[0].purchase_date, 73050.0f);
  EXPECT_EQ(lots[0].beginning_value, 0);     // bought after the FROM date
  EXPECT_EQ(lots[4].beginning_value, 5000);  // bought before it
  // At this stage the value is the lot's cost of 250; five units at the current price of 60.5
  // would give 302.50.
  EXPECT_EQ(lots[5].beginning_value, 250);
  EXPECT_EQ(lots[4].ending_value, 5000);
  EXPECT_EQ(lots[1].portfolio_index, 2);
  EXPECT_DOUBLE_EQ(lots[1].income, 28.00);  // 4 percent of 700
  EXPECT_EQ(lots[4].current_price, 60.5f);
  EXPECT_DOUBLE_EQ(lots[4].income, 150.00);
  EXPECT_EQ(lots[5].sale_date, 73020.0f);
  EXPECT_EQ(lots[5].proceeds, 300);
  EXPECT_FALSE(lots[2].in_catalog);
  // A lot without a catalog entry has a name of 20 NUL bytes, not blanks, so the string is built
  // by count; a plain literal would end at the first NUL.
  EXPECT_EQ(lots[2].name, std::string(20, '\0'));
}

// `message` is expected on row 25 without its leading blank, which the loop adds; an empty one
// stands for a blank row.
struct Case {
  const char* what;
  std::function<void(ScreenHarness&)> prepare;
  std::string row22, row23, message;
};

TEST(GainsGathering, ItsOwnFailuresEndWithTheReturnPrompt) {
  const std::vector<Case> cases = {
      {"no ending report date",
       [](ScreenHarness& h) {
         auto c = growth_catalog();
         c.ending_date = 0;
         h.write_file("CATALOG.POR", c.bytes());
       },
       "", "", "You haven't entered any market values!"},
      {"capacity below the count",
       [](ScreenHarness& h) {
         auto c = growth_catalog();
         c.capacity = 3;
         h.write_file("CATALOG.POR", c.bytes());
       },
       "", "", "Catalog is unuseable-probably defective!"},
      {"twelve tagged",
       [](ScreenHarness& h) {
         std::vector<std::string> names;
         // Gives P10 to P21, twelve names and one over the limit. This case writes no data files
         // for them: the refusal has to come from the list alone.
         for (int i = 0; i < 12; ++i) names.push_back("P" + std::to_string(10 + i));
         h.write_file("DIRECTRY.POR", tagged_list(names).bytes());
       },
       "", "", "Cannot handle more than 11 portfolios."},
      {"nothing of the selected types",
       [](ScreenHarness& h) {
         // The portfolio files stay as installed, so an empty result can only come from the
         // selection.
         std::string setup = setup_bytes('R', '0');
         setup[28] = 32;  // corporate bonds only
         setup[29] = 0;
         h.write_setup(setup);
       },
       " Either the tagged portfolio(s) are empty, or no transac-",
       " tions for the security type(s) you specified were found.", ""},
      {"341 lots",
       [](ScreenHarness& h) {
         // 200 lots in one file and 141 in the other make 341, one more than the capacity. Each
         // file fits by itself, so the count has to run across portfolios.
         fixture::PortfolioFixture p;
         for (int i = 0; i < 200; ++i)
           p.lots.push_back(
               {.type = 'H', .symbol = "IBM", .units = 1, .bought = kMar29_92, .cost = 1});
         h.write_file("GROWTH.POR", p.bytes());
         p.lots.resize(141);
         h.write_file("MORE.POR", p.bytes());
         h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "MORE"}).bytes());
       },
       " Found   341transactions, exceeding the program capacity of 340.",
       " Too many portfolios tagged or too many security types specified!", ""},
  };
  for (const Case& c : cases) {
    ScreenHarness h(ProgramId::kGains);
    install_growth(h);
    c.prepare(h);
    ScreenWaits waits(h);
    // The key is queued before the run, as the return prompt waits for it, and `waits` must also
    // exist by then to record the screen at that moment.
    h.keys("{Enter}");
    const GainsRun r = gather(h);
    EXPECT_EQ(r.result, GatherResult::kBackToMenu) << c.what;
    // Exactly one wait shows that no other prompt came before the failure. It must be a fatal
    // check, because the rows below are read from wait 0.
    ASSERT_EQ(waits.count(), 1u) << c.what;
    EXPECT_EQ(waits.row(0, 22), full_row(c.row22)) << c.what;
    EXPECT_EQ(waits.row(0, 23), full_row(c.row23)) << c.what;
    EXPECT_EQ(waits.row(0, 24), full_row(kPrompt)) << c.what;
    EXPECT_EQ(waits.row(0, 25), full_row(c.message.empty() ? "" : " " + c.message)) << c.what;
  }
}

}  // namespace
}  // namespace qx::test
