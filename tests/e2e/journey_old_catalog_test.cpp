// A user comes back with data from the older release: the catalog is a
// "CAT2" file, where every security has a six-character symbol followed by
// an exchange, and the income rate is an integer holding the rate times
// 400. The first time the catalog program opens it, it shows the rates
// converted, and on leaving writes the catalog back in the current form.
#include <gtest/gtest.h>

#include "tests/e2e/journey_steps.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"

namespace qx::test {
namespace {

TEST(Journey, AnOldCatalogIsConvertedOnItsFirstUse) {
  ProgramDir dir;
  fixture::CatalogFixture old;
  old.signature = "CAT2";
  old.capacity = 100;
  old.last_updated = 71100;  // APR-10-91
  old.window_first = 1;
  old.selected = 1;
  old.ending_date = 71095;  // APR-05-91
  old.stamp = 999;
  old.entries = {
      // A treasury of the old release carried an exchange.
      {.type = 'D',
       .symbol = "912828",
       .exchange = "NY",
       .name = "US TREASURY NOTE",
       .maturity = 75319,
       .class_code = 1,
       .schedule = 204,
       .income_x400 = 2600,
       .price = 99,
       .beta = 50},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .rank = "A+",
       .category = "COMPUTERS",
       .schedule = 51,
       .income_x400 = 1936,
       .price = 121,
       .beta = 150},
      {.type = 'I',
       .symbol = "GFUND",
       .name = "GROWTH FUND",
       .category = "GROWTH",
       .schedule = 51,
       .income_x400 = 192,
       .price = 13,
       .beta = 100},
  };
  old.blank_records = 2;
  write_host_file(dir.file("CATALOG.POR"), old.bytes());

  VtermSession s(dir.options("QX3", kJourneyTime));
  ASSERT_TRUE(shows(s, 4, kMasterMenu));

  // A: the register opens on the stock; 1936 / 400 = 4.84 a share.
  ASSERT_TRUE(answer(s, "a", 24, "   3/100 full"));
  EXPECT_EQ(cols(s, 2, 54, 25), "LAST UPDATED ON APR-10-91");
  EXPECT_EQ(cols(s, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       NY     INTL BUSINESS MACH      COMPUTERS    A+      1.50     4.840 ");

  // The fund: 192 / 400 = 0.48.
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 4, "MUTUAL FUND "));
  EXPECT_EQ(cols(s, 7, 2, 78),
            " GFUND            GROWTH FUND             GROWTH               1.00     0.480 ");

  // The treasury: 2600 / 400 = 6.5 percent; a treasury has no exchange in
  // the current form, so the old one is gone and the symbol has seven
  // places.
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 4, "COMMON STOCK"));
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 4, "TREASURIES  "));
  EXPECT_EQ(cols(s, 7, 2, 78),
            " 912828           US TREASURY NOTE        NOV-15-95            0.50     6.500 ");

  // X writes the converted catalog and returns to the master menu.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));

  fixture::CatalogFixture want = old;
  want.signature = "CAT3";
  want.last_updated = kToday;  // the conversion changed the catalog today
  want.entries[0].exchange.clear();
  want.entries[0].income = 6.5;
  want.entries[1].income = 4.84f;
  want.entries[2].income = 0.48f;
  const std::string cat = read_host_file_or_empty(dir.file("CATALOG.POR"));
  std::string want_bytes = want.bytes();
  ASSERT_EQ(cat.size(), want_bytes.size());
  EXPECT_NE(cat.substr(22, 2), fixture::le16(999)) << "stamped by the catalog program";
  want_bytes.replace(22, 2, cat.substr(22, 2));
  for (size_t rec = 0; rec < 4; ++rec)
    EXPECT_EQ(cat.substr(rec * 128, 128), want_bytes.substr(rec * 128, 128))
        << "record " << rec + 1;
  EXPECT_EQ(cat, want_bytes);
  // The treasury's record in detail: seven symbol places, no exchange, the
  // rate as a single.
  EXPECT_EQ(cat.substr(128, 9), "D912828  ");
  EXPECT_EQ(cat.substr(128 + 44, 4), fixture::mbf4(6.5));
}

}  // namespace
}  // namespace qx::test
