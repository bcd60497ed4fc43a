// The pure parts of the report gathering: type selection, the filters, the
// two tables, the catalog join and the ordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/gathering.h"

namespace qx::reports {
namespace {

// Builds a lot from the fields the filters and tables look at. A sale date of 0, the default,
// means that it is still held.
Lot lot(char type, std::string_view symbol, double units, float bought, double cost, float sold = 0,
        double proceeds = 0) {
  Lot l;
  l.set_type_letter(type);
  l.set_symbol(symbol);
  l.set_base_units(units);
  l.set_purchase_date(bought);
  l.set_cost(cost);
  l.set_sale_date(sold);
  l.set_proceeds(proceeds);
  return l;
}

CatalogEntry entry(char type, std::string_view symbol, std::string_view name) {
  CatalogEntry e;
  e.set_type_letter(type);
  e.set_symbol(symbol);
  e.set_name(name);
  return e;
}

// Dates are years since 1920 times 1000 plus the day of the year. March 29 is day 89 in 1992, a
// leap year, and day 88 in the years on either side.
constexpr float kMar29_93 = 73088, kMar29_92 = 72089, kMar29_91 = 71088;

// Bit 0 stands for A, bit 1 for B and so on, and each letter keeps its own place, with ~ where a
// type is not chosen. 129 is 128 + 1, bits 7 and 0, which gives H and A. A mask of 0 means the
// default and equals 8191, the 13 bits from A to M; N is chosen only by its own bit.
TEST(ReportTypes, SelectedLettersFollowTheMask) {
  EXPECT_EQ(selected_type_letters(0), "ABCDEFGHIJKLM~~");
  EXPECT_EQ(selected_type_letters(8191), "ABCDEFGHIJKLM~~");
  EXPECT_EQ(selected_type_letters(129), "A~~~~~~H~~~~~~~");
  EXPECT_EQ(selected_type_letters(1u << 13), "~~~~~~~~~~~~~N~");
}

// A lot counts if it was held at the close of the report date: bought on or before that day and
// not sold by then. A sale on the day itself already takes it out. Unlike in the gains filter,
// cash-like lots are held to the sale date too.
TEST(ReportFilters, MarketValueProgram) {
  const WorthFilter f{selected_type_letters(129), kMar29_93};  // types A and H
  struct Case {
    const char* what;
    Lot l;
    bool selected;
  };
  const Case cases[] = {
      {"held stock", lot('H', "IBM", 10, kMar29_92, 100), true},
      {"type not selected", lot('I', "FUND", 10, kMar29_92, 100), false},
      {"blank symbol", lot('H', " IBM", 10, kMar29_92, 100), false},
      {"bought after the report date", lot('H', "IBM", 10, kMar29_93 + 1, 100), false},
      {"bought on it", lot('H', "IBM", 10, kMar29_93, 100), true},
      {"sold on the report date", lot('H', "IBM", 10, kMar29_92, 100, kMar29_93, 90), false},
      {"sold after it", lot('H', "IBM", 10, kMar29_92, 100, kMar29_93 + 1, 90), true},
      {"cash sold by then", lot('A', "MMF", 0, kMar29_92, 100, kMar29_92 + 5, 100), false},
  };
  for (const Case& c : cases) EXPECT_EQ(worth_selects(f, c.l), c.selected) << c.what;
  // The first character of the symbol decides whether an entry is a real lot, so a control byte
  // there rules it out just as a leading blank does.
  Lot control;
  control.set_type_letter('H');
  control.rec.set_byte(lot_field::kSymbol, 5);
  EXPECT_FALSE(worth_selects(f, control));
}

TEST(ReportFilters, GainLossProgram) {
  // With a FROM date, lots sold since then stay in the report, so 72100 passes and 71300 does not.
  // Without one, given as 0, a sold stock is left out whatever its date.
  const GainsFilter with_from{selected_type_letters(0), 72001, kMar29_93};
  const GainsFilter without{selected_type_letters(0), 0, kMar29_93};
  const Lot sold_in_period = lot('H', "IBM", 10, kMar29_91, 100, 72100, 90);
  const Lot sold_before = lot('H', "IBM", 10, kMar29_91, 100, 71300, 90);
  const Lot cash_sold = lot('A', "MMF", 0, kMar29_91, 100, 71300, 100);
  EXPECT_TRUE(gains_selects(with_from, sold_in_period));
  EXPECT_FALSE(gains_selects(with_from, sold_before));
  EXPECT_FALSE(gains_selects(without, sold_in_period));
  // Cash-like entries are never filtered by their sale date.
  EXPECT_TRUE(gains_selects(with_from, cash_sold));
  EXPECT_TRUE(gains_selects(without, cash_sold));
  EXPECT_FALSE(gains_selects(without, lot('H', "IBM", 10, kMar29_93 + 1, 100)));
  // Composite indexes are not among the default types.
  EXPECT_FALSE(gains_selects(without, lot('N', "DOW", 1, kMar29_91, 1)));
}

// Call start_file before the lots of each portfolio and finish before reading the table. The file
// boundary matters for cash-like types: within one file a later balance replaces the earlier one,
// while balances from different files add up.
TEST(SecurityTable, LotsOfASecurityAddUpAcrossPortfolios) {
  SecurityTableBuilder b(kMar29_93);
  b.start_file();
  ASSERT_TRUE(b.add(lot('H', "IBM", 10, kMar29_91, 1000)));  // 24 months
  ASSERT_TRUE(b.add(lot('H', "IBM", 5, kMar29_92, 400)));    // 12 months
  ASSERT_TRUE(b.add(lot('A', "MMF", 0, 72001, 500)));
  ASSERT_TRUE(b.add(lot('A', "MMF", 0, 73001, 750)));  // the later balance counts
  b.start_file();
  ASSERT_TRUE(b.add(lot('A', "MMF", 0, 73010, 250)));  // another account: adds
  ASSERT_TRUE(b.add(lot('H', "IBM", 1, kMar29_92, 100)));
  ASSERT_TRUE(b.add(lot('D', "T-NOTE", 10, kMar29_92, 990)));
  b.finish();
  const auto& t = b.table();
  ASSERT_EQ(t.size(), 3u);
  // A key is the type letter and the symbol padded to 7 characters. The table comes out in key
  // order, although IBM was added first.
  EXPECT_EQ(t[0].key, "AMMF    ");
  EXPECT_EQ(t[1].key, "DT-NOTE ");
  EXPECT_EQ(t[2].key, "HIBM    ");
  // The 750 replaces the 500 in the first file and the 250 of the second is added, which makes
  // 1000. Cash-like entries gather no shares and no months.
  EXPECT_DOUBLE_EQ(t[0].cost, 750 + 250);
  EXPECT_EQ(t[0].shares, 0);
  EXPECT_EQ(t[0].cost_weighted_months, 0);
  EXPECT_DOUBLE_EQ(t[2].shares, 16);
  EXPECT_DOUBLE_EQ(t[2].cost, 1500);
  // Each lot's months held are weighted by its cost: 24000 + 4800 + 1200 = 30000. Divided by the
  // total cost of 1500, that is a mean of 20 months.
  EXPECT_NEAR(t[2].cost_weighted_months, 24 * 1000 + 12 * 400 + 12 * 100, 1e-3);
  EXPECT_FALSE(t[2].in_catalog);
  EXPECT_EQ(t[2].name, std::string(20, ' '));
}

// A full table turns away new securities only. The loop fills it with S1000 to S1128, and S0999 is
// refused even though its key would sort first.
TEST(SecurityTable, HoldsAtMost129Securities) {
  SecurityTableBuilder b(kMar29_93);
  b.start_file();
  for (int i = 0; i < kSecurityTableSize; ++i)
    ASSERT_TRUE(b.add(lot('H', "S" + std::to_string(1000 + i), 1, kMar29_92, 1)));
  // More lots of securities already there still fit; a new one does not.
  EXPECT_TRUE(b.add(lot('H', "S1000", 1, kMar29_92, 1)));
  EXPECT_FALSE(b.add(lot('H', "S0999", 1, kMar29_92, 1)));
}

TEST(SecurityTable, CatalogJoinAndOrder) {
  SecurityTableBuilder b(kMar29_93);
  b.start_file();
  b.add(lot('H', "IBM", 10, kMar29_92, 100));
  b.add(lot('H', "AAA", 10, kMar29_92, 100));
  b.add(lot('H', "ZZZ", 10, kMar29_92, 100));
  b.add(lot('I', "FND", 10, kMar29_92, 100));
  b.add(lot('E', "MUNI123", 10, kMar29_92, 100));
  b.finish();
  // A copy to work on, since joining and ordering change the entries in place. It is in key order
  // here: MUNI123, AAA, IBM, ZZZ, FND, and the indexes below rely on that.
  auto table = b.table();

  CatalogEntry ibm = entry('H', "IBM", "INTL BUSINESS MACH");
  // If the join took these two letters for part of the symbol, IBM would not be found; for the
  // bond type all 7 characters count.
  ibm.set_exchange("NY");  // stands where a 7-character symbol would end
  ibm.set_adjustment_factor(2);
  ibm.set_category("COMPUTERS");
  ibm.set_beta(110);
  ibm.set_ending_price(50);
  ibm.set_income_schedule(0x33);
  ibm.set_income_rate(1.5);
  CatalogEntry aaa = entry('H', "AAA", "ZENITH");
  aaa.set_adjustment_factor(1);
  CatalogEntry fnd = entry('I', "FND", "GROWTH FUND");
  fnd.set_adjustment_factor(0);
  CatalogEntry muni = entry('E', "MUNI123", "CITY BONDS");
  // Entries are joined one at a time and need not come in table order. ZZZ gets none and stays
  // without a name.
  for (const CatalogEntry* e : {&aaa, &ibm, &fnd, &muni})
    join_security(table, *e, CatalogVersion::kCat3);

  // A "CAT2" entry holds its income rate as an integer of rate x 400.
  CatalogEntry old = entry('I', "FND", "OLD FUND");
  // 100 / 400 = 0.25, so the version passed to the join decides how these bytes are read.
  old.rec().set_int16(cat_entry::kIncomeRate, 100);
  // Joined in a vector of its own, so that the old entry does not change the fund checked below.
  std::vector<Security> one = {table[4]};
  join_security(one, old, CatalogVersion::kCat2);
  EXPECT_FLOAT_EQ(one[0].income_rate, 0.25f);

  const Security& s_ibm = table[2];
  EXPECT_EQ(s_ibm.key, "HIBM    ");
  EXPECT_TRUE(s_ibm.in_catalog);
  EXPECT_EQ(s_ibm.name, "INTL BUSINESS MACH  ");
  EXPECT_EQ(s_ibm.category, "COMPUTERS");
  EXPECT_EQ(s_ibm.beta, 110);
  EXPECT_EQ(s_ibm.price, 50.0f);
  EXPECT_EQ(s_ibm.income_schedule, 0x33);
  EXPECT_FLOAT_EQ(s_ibm.income_rate, 1.5f);
  EXPECT_DOUBLE_EQ(s_ibm.shares, 20);     // factor 2 doubles the shares
  EXPECT_DOUBLE_EQ(table[1].shares, 10);  // factor 1
  EXPECT_DOUBLE_EQ(table[4].shares, 10);  // factor 0 counts as 1
  EXPECT_TRUE(table[0].in_catalog);       // the 7-character symbol matched whole

  order_securities(table);
  std::vector<std::string> keys;
  for (const Security& s : table) keys.push_back(s.key);
  // Types in letter order, then by name; ZZZ has no name and comes first.
  EXPECT_EQ(keys,
            (std::vector<std::string>{"EMUNI123", "HZZZ    ", "HIBM    ", "HAAA    ", "IFND    "}));
}

// Here each lot keeps its own entry and nothing is added up. The exception is a cash-like balance,
// which overwrites the earlier one of the same security in the same file, so six lots added make
// four entries. Entries stay in the order they were added until order_tax_lots is called.
TEST(TaxLotTable, OneEntryPerLotAndCashBalancesReplaceTheirPredecessor) {
  TaxLotTableBuilder b(72001);
  b.start_file("GROWTH", 1);
  b.add(lot('A', "MMF", 0, 71001, 500));
  b.add(lot('A', "MMF", 0, 72050, 800));  // replaces the balance above
  b.add(lot('H', "IBM", 10, kMar29_91, 1000, 72100, 1200));
  b.add(lot('H', "IBM", 5, 72200, 600));
  b.start_file("INCOME", 2);
  b.add(lot('A', "MMF", 0, 72060, 300));  // another file: a lot of its own
  EXPECT_EQ(b.found(), 4);
  const auto& t = b.table();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].cost, 800);
  EXPECT_EQ(t[0].purchase_date, 72050.0f);
  // The FROM date is 72001. A lot bought on 72050 had no value at that time, while the IBM lot of
  // 71088 starts out at its cost of 1000.
  EXPECT_EQ(t[0].beginning_value, 0);  // bought after the FROM date
  EXPECT_EQ(t[1].portfolio, "GROWTH  ");
  EXPECT_EQ(t[1].portfolio_index, 1);
  EXPECT_EQ(t[1].sale_date, 72100.0f);
  EXPECT_EQ(t[1].proceeds, 1200);
  EXPECT_EQ(t[1].beginning_value, 1000);  // bought before the FROM date
  EXPECT_EQ(t[1].ending_value, 1000);
  EXPECT_EQ(t[2].sale_date, 0.0f);
  EXPECT_EQ(t[3].portfolio, "INCOME  ");
  EXPECT_EQ(t[3].portfolio_index, 2);
  // Until a lot is joined its name is filled with NULs, not with blanks as in the security table.
  EXPECT_EQ(t[1].name, std::string(20, '\0'));
}

// Lots beyond the capacity are counted but not stored, so a caller can compare found() with the
// table size to learn that some were left out.
TEST(TaxLotTable, CountsPastItsCapacity) {
  TaxLotTableBuilder b(0);
  b.start_file("BIG", 1);
  for (int i = 0; i < kTaxLotTableSize + 5; ++i) b.add(lot('H', "IBM", 1, kMar29_92, 1));
  EXPECT_EQ(b.found(), kTaxLotTableSize + 5);
  EXPECT_EQ(static_cast<int>(b.table().size()), kTaxLotTableSize);
}

TEST(TaxLotTable, JoinIncomeAndOrder) {
  TaxLotTableBuilder b(0);
  b.start_file("P", 1);
  b.add(lot('H', "IBM", 10, kMar29_92, 1000));
  b.add(lot('A', "MMF", 0, 72001, 2000));
  b.add(lot('H', "IBM", 10, kMar29_91, 900));
  b.add(lot('H', "XYZ", 10, kMar29_93, 100));
  auto t = b.table();

  CatalogEntry ibm = entry('H', "IBM", "INTL BUSINESS MACH");
  ibm.set_adjustment_factor(2);
  ibm.set_ending_price(50);
  ibm.set_beginning_price(40);
  ibm.set_income_rate(1.25);
  CatalogEntry mmf = entry('A', "MMF", "MONEY FUND");
  mmf.set_income_rate(4.5);
  mmf.set_ending_price(1);  // cash-like lots take no prices
  mmf.set_adjustment_factor(3);
  // The whole catalog is passed in one call here, and an entry serves each lot with its key, so
  // both IBM lots get their data from one record.
  join_tax_lots(t, {ibm, mmf}, CatalogVersion::kCat3);

  EXPECT_DOUBLE_EQ(t[0].shares, 20);
  EXPECT_EQ(t[0].current_price, 50.0f);
  EXPECT_EQ(t[0].beginning_price, 40.0f);
  EXPECT_DOUBLE_EQ(t[0].income, 25.00);  // 1.25 x 20 shares
  // Cash-like lots take the rate as a percentage of cost, 4.5 / 100 x 2000, where stocks take it
  // as an amount per share. The factor of 3 has no effect, as there are no shares to adjust.
  EXPECT_DOUBLE_EQ(t[1].income, 90.00);  // 4.5 percent of 2000
  EXPECT_EQ(t[1].current_price, 0.0f);
  EXPECT_EQ(t[1].shares, 0);
  // XYZ has no catalog entry, so it stays unmarked and earns nothing.
  EXPECT_FALSE(t[3].in_catalog);
  EXPECT_EQ(t[3].income, 0);

  order_tax_lots(t);
  // Type, then name (none sorts first), then purchase date.
  EXPECT_EQ(t[0].key, "AMMF    ");
  // XYZ goes ahead of IBM because its name is still empty. The two IBM lots share type and name,
  // so the purchase date puts the 1991 lot first, though it was added later.
  EXPECT_EQ(t[1].key, "HXYZ    ");
  EXPECT_EQ(t[2].purchase_date, kMar29_91);
  EXPECT_EQ(t[3].purchase_date, kMar29_92);

  // The first call gives 8 x 10 = 80. The second has the same 8 and 10 but gives 0, so the other
  // arguments decide whether there is any income.
  EXPECT_DOUBLE_EQ(tax_lot_income(4, 8, 0, 10), 80.00);
  EXPECT_DOUBLE_EQ(tax_lot_income(10, 8, 100, 10), 0);
}

}  // namespace
}  // namespace qx::reports
