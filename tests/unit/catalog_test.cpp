/*
 * Checks the catalog's entries, its header and its lookups by key against records that the
 * fixtures lay out. Reading tests hand fixture bytes to the catalog code; writing tests expect the
 * code to produce the same bytes as the fixture. The version runs through all of it: a CAT2 test
 * sets the fixture's signature and also passes or stores the matching CatalogVersion, because
 * symbol width, key and income depend on it.
 */
#include "datafiles/catalog.h"

#include <gtest/gtest.h>

#include "datafiles/setup_record.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"

namespace qx {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;

// Turns fixture bytes into the entry under test. A signature other than the fixture's default has
// to be set on `f` before this call.
CatalogEntry entry_of(const CatalogFixture& f, const CatalogEntryFixture& e) {
  return CatalogEntry(Record(f.entry(e), kCatalogRecordLength));
}

TEST(CatalogEntry, ReadsEveryFieldAtItsOffset) {
  CatalogFixture f;
  CatalogEntryFixture e{.type = 'H',
                        .symbol = "IBM",
                        .exchange = "NY",
                        .name = "INTL BUSINESS MACH",
                        .rank = "A+",
                        .category = "COMPUTERS",
                        .class_code = 3,
                        .schedule = 0x33,
                        .income = 4.75,
                        .factor = 2,
                        .price = 98.5,
                        .buy = 90.25,
                        .sell = 120,
                        .check = 0,
                        .beta = 105,
                        .begin = 87.125};
  const CatalogEntry c = entry_of(f, e);
  const auto v = CatalogVersion::kCat3;
  EXPECT_EQ(c.type_letter(), 'H');
  // The type number is the letter's place in the alphabet, so H gives 8.
  EXPECT_EQ(c.type(), 8);
  EXPECT_EQ(c.symbol(v), "IBM   ");
  // The key is the type letter and the symbol padded to seven characters, eight in all. The
  // exchange NY stays out of it.
  EXPECT_EQ(c.key(v), "HIBM    ");
  EXPECT_EQ(c.exchange(v), "NY");
  EXPECT_EQ(c.name(), "INTL BUSINESS MACH  ");
  EXPECT_EQ(c.rank(), "A+  ");
  EXPECT_TRUE(c.has_category());
  EXPECT_EQ(c.category(), "COMPUTERS");
  EXPECT_EQ(c.class_code(), 3);
  // Both halves of 0x33 are 3, so interval and month agree here; the interval test below shows
  // that the interval is the upper half.
  EXPECT_EQ(c.payment_interval(), 3);
  EXPECT_EQ(c.payment_month(), 3);
  // The fractions used here are exact in binary, so the floats can be compared without a
  // tolerance.
  EXPECT_EQ(c.income_rate(v), 4.75f);
  EXPECT_EQ(c.adjustment_factor(), 2.0f);
  EXPECT_EQ(c.ending_price(), 98.5f);
  EXPECT_EQ(c.buy_target(), 90.25f);
  EXPECT_EQ(c.sell_target(), 120.0f);
  EXPECT_EQ(c.beta(), 105);
  EXPECT_EQ(c.beginning_price(), 87.125f);
}

TEST(CatalogEntry, SymbolWidthDependsOnTypeAndVersion) {
  // Types A to E of a CAT3 file: 7 characters, no exchange.
  CatalogFixture cat3;
  // Seven characters fill the symbol completely, so the key has no padding and the exchange reads
  // as two spaces.
  const CatalogEntry d3 = entry_of(cat3, {.type = 'D', .symbol = "T912345", .maturity = 95001});
  EXPECT_EQ(d3.symbol(CatalogVersion::kCat3), "T912345");
  EXPECT_EQ(d3.key(CatalogVersion::kCat3), "DT912345");
  EXPECT_EQ(d3.exchange(CatalogVersion::kCat3), "  ");
  EXPECT_FALSE(d3.has_category());
  EXPECT_EQ(d3.maturity(), 95001.0f);
  // The same type in a CAT2 file: 6 characters and an exchange.
  CatalogFixture cat2;
  cat2.signature = "CAT2";
  // With six characters for the symbol, the key's eighth byte is padding, not the O of the
  // exchange.
  const CatalogEntry d2 = entry_of(cat2, {.type = 'D', .symbol = "T91234", .exchange = "OT"});
  EXPECT_EQ(d2.symbol(CatalogVersion::kCat2), "T91234");
  EXPECT_EQ(d2.key(CatalogVersion::kCat2), "DT91234 ");
  EXPECT_EQ(d2.exchange(CatalogVersion::kCat2), "OT");
  // A control code in the eighth key byte reads as a space.
  CatalogEntry ctl = d3;
  // Offset 7 is the symbol's seventh character, here the 5 of T912345. Only the copy is altered,
  // and its key ends in a space instead.
  ctl.rec().set_byte(7, 0);
  EXPECT_EQ(ctl.key(CatalogVersion::kCat3), "DT91234 ");
}

TEST(CatalogEntry, Cat2IncomeIsTheIntegerOver400) {
  CatalogFixture cat2;
  cat2.signature = "CAT2";
  // 100 / 400 = 0.25, which a float holds exactly.
  const CatalogEntry e = entry_of(cat2, {.type = 'H', .symbol = "XON", .income_x400 = 100});
  EXPECT_EQ(e.income_rate(CatalogVersion::kCat2), 0.25f);
}

TEST(CatalogEntry, SettersWriteTheLayoutBytes) {
  CatalogFixture f;
  const CatalogEntryFixture want{.type = 'E',
                                 .symbol = "NYC2010",
                                 .name = "NEW YORK CITY",
                                 .rank = "AA",
                                 .maturity = 110182,
                                 .class_code = 2,
                                 .schedule = 0x66,
                                 .income = 6.5,
                                 .factor = 1,
                                 .price = 101.25,
                                 .buy = 0,
                                 .sell = 105,
                                 .beta = 0,
                                 .begin = 99.5};
  // The entry starts blank, so fields without a setter call here, such as the buy target and beta,
  // must already match the zeros that the fixture asks for.
  CatalogEntry e;
  e.set_type_letter('E');
  e.set_symbol("NYC2010");
  e.set_name("NEW YORK CITY");
  e.set_rank("AA");
  e.set_maturity(110182);
  e.set_class_code(2);
  e.set_income_schedule(0x66);
  e.set_income_rate(6.5);
  e.set_adjustment_factor(1);
  e.set_ending_price(101.25);
  e.set_sell_target(105);
  e.set_beginning_price(99.5);
  // Comparing the whole record also catches a setter that writes outside its own field.
  EXPECT_EQ(e.rec().bytes(), f.entry(want));
}

TEST(CatalogEntry, BlankEntryIs33SpacesThenZeros) {
  // 33 + 95 gives the full 128 bytes. The literal pins the layout itself, and the next check ties
  // the fixture's blank entry to it.
  EXPECT_EQ(CatalogEntry().rec().bytes(), std::string(33, ' ') + std::string(95, '\0'));
  EXPECT_EQ(CatalogEntry().rec().bytes(), CatalogFixture::blank_entry());
}

TEST(CatalogEntry, PaymentIntervalOfZeroOrAbove12CountsAs12) {
  // The interval is the upper half of the byte: 0x66 gives 6 and 0xCC gives 12 directly, while 0
  // from 0x00, 13 from 0xD1 and 15 from 0xF5 all fall back to 12.
  struct Case {
    int schedule, interval;
  } cases[] = {{0x00, 12}, {0x11, 1}, {0xCC, 12}, {0xD1, 12}, {0xF5, 12}, {0x66, 6}};
  for (const Case& c : cases) {
    CatalogEntry e;
    e.set_income_schedule(c.schedule);
    EXPECT_EQ(e.payment_interval(), c.interval) << c.schedule;
  }
}

// Each case gives an entry as loaded, the version it is repaired under and the exact bytes
// expected afterwards.
TEST(CatalogEntry, RepairsOnLoading) {
  CatalogFixture f;
  CatalogFixture f2;
  f2.signature = "CAT2";
  struct Case {
    const char* what;
    std::string before;
    CatalogVersion version;
    bool changed;
    std::string after;
  };
  // A type B symbol in CAT3 takes offsets 1 to 7, so the X at offset 8 belongs to no field of this
  // entry. MARGIN has six letters, which leaves offset 7 blank as well.
  std::string stray = f.entry({.type = 'B', .symbol = "MARGIN"});
  stray[8] = 'X';
  std::string stray_fixed = stray;
  stray_fixed[7] = stray_fixed[8] = ' ';
  std::string control = f.entry({.type = 'H', .symbol = "ABC", .exchange = "NY"});
  // A control code in the first exchange byte costs the whole exchange: the valid Y after it is
  // blanked too.
  control[7] = '\x05';
  std::string control_fixed = control;
  control_fixed[7] = control_fixed[8] = ' ';
  std::string broken = f.entry({.type = 'H',
                                .symbol = "ABC",
                                .price = 5,
                                .buy = 4,
                                .sell = 6,
                                .check = 2000,
                                .beta = 80,
                                .begin = 3});
  std::string broken_fixed = broken;
  // The check word 2000 lies above 1023, so offsets 56 to 87 are cleared as one block. Type,
  // symbol and everything else outside that block stay as they were.
  broken_fixed.replace(56, 32, std::string(32, '\0'));
  const std::string cat2 = f2.entry({.type = 'H', .symbol = "XON", .income_x400 = 100});
  std::string cat2_fixed = cat2;
  // The integer 100 becomes the four-byte form of 0.25 in place, at offsets 44 to 47, so that the
  // income can afterwards be read the CAT3 way.
  cat2_fixed.replace(44, 4, fixture::mbf4(0.25));
  // A "CAT2" treasury with the exchange "N ": the N must not become the
  // seventh character of its symbol.
  const std::string cat2_bill = f2.entry({.type = 'D', .symbol = "T1", .exchange = "N"});
  std::string cat2_bill_fixed = cat2_bill;
  cat2_bill_fixed[7] = cat2_bill_fixed[8] = ' ';
  // The income is converted in the same pass even when the entry states none.
  cat2_bill_fixed.replace(44, 4, fixture::mbf4(0));
  // 1023 is the highest check word that is accepted, so nothing may change.
  const std::string clean =
      f.entry({.type = 'H', .symbol = "ABC", .exchange = "NY", .check = 1023});
  const Case cases[] = {
      {"exchange in a 7-character symbol", stray, CatalogVersion::kCat3, true, stray_fixed},
      {"control code as exchange", control, CatalogVersion::kCat3, true, control_fixed},
      {"check word outside 0-1023", broken, CatalogVersion::kCat3, true, broken_fixed},
      {"CAT2 income", cat2, CatalogVersion::kCat2, true, cat2_fixed},
      {"CAT2 exchange of a treasury", cat2_bill, CatalogVersion::kCat2, true, cat2_bill_fixed},
      {"clean entry", clean, CatalogVersion::kCat3, false, clean},
  };
  for (const Case& c : cases) {
    Record r(c.before, kCatalogRecordLength);
    // The return value says whether the record was altered; the clean entry must give false as
    // well as identical bytes.
    EXPECT_EQ(repair_catalog_entry(r, c.version), c.changed) << c.what;
    EXPECT_EQ(r.bytes(), c.after) << c.what;
  }
}

// The limit is the stated capacity, except that anything below 1 or above 255 gives 255. Counts
// are valid when the capacity is at least 1 and the count lies between 0 and the limit: 300 with
// 255 entries passes, 300 with 256 does not. The signature is judged separately and is
// case-sensitive.
TEST(CatalogHeader, SignatureAndCountChecks) {
  struct Case {
    std::string sig;
    int capacity, count;
    HeaderCheck check;
    bool counts_ok;
    int limit;
  } cases[] = {
      {"CAT3", 255, 10, HeaderCheck::kOk, true, 255},
      {"CAT2", 200, 200, HeaderCheck::kOk, true, 200},
      {"CAT3", 200, 201, HeaderCheck::kOk, false, 200},
      {"CAT3", 0, 0, HeaderCheck::kOk, false, 255},
      {"CAT3", -5, 0, HeaderCheck::kOk, false, 255},
      {"CAT3", 300, 256, HeaderCheck::kOk, false, 255},
      {"CAT3", 300, 255, HeaderCheck::kOk, true, 255},
      {"CAT3", 10, -1, HeaderCheck::kOk, false, 10},
      {"CAT4", 255, 10, HeaderCheck::kBadSignature, true, 255},
      {"cat3", 255, 10, HeaderCheck::kBadSignature, true, 255},
  };
  for (const Case& c : cases) {
    CatalogFixture f;
    f.signature = c.sig;
    f.capacity = c.capacity;
    f.count = c.count;
    CatalogHeader h;
    EXPECT_EQ(read_catalog_header(Record(f.header(), 128), h), c.check) << c.sig << c.capacity;
    EXPECT_EQ(catalog_counts_valid(h), c.counts_ok) << c.capacity << " " << c.count;
    EXPECT_EQ(catalog_limit(h.capacity), c.limit) << c.capacity;
  }
}

// Three headers go through the same Catalog in turn: one with values out of range, one with values
// just inside, and one without entries.
TEST(CatalogHeader, TakenValuesAreBroughtIntoRange) {
  CatalogFixture f;
  f.capacity = 200;
  f.count = 30;
  // With 30 entries, index 31 points past the end and becomes 0, and format code 5 becomes 1. The
  // negative stamp is no error and is kept.
  f.format_code = 5;
  f.entry_index = 31;
  f.window_first = 3;
  f.selected = 14;  // 11 lines below the first: beyond the window
  f.stamp = -7;
  f.last_updated = 93088;
  f.ending_date = 93080;
  f.beginning_date = 92365;
  CatalogHeader h;
  ASSERT_EQ(read_catalog_header(Record(f.header(), 128), h), HeaderCheck::kOk);
  Catalog c;
  c.take_header(h);
  EXPECT_EQ(c.limit, 200);
  EXPECT_EQ(c.header_count, 30);
  EXPECT_EQ(c.format_code, 1);
  EXPECT_EQ(c.entry_index, 0);
  EXPECT_EQ(c.window_first, 1);
  EXPECT_EQ(c.selected, 1);
  EXPECT_EQ(c.stamp, -7);
  EXPECT_EQ(c.last_updated, 93088.0f);
  EXPECT_EQ(c.ending_report_date, 93080.0f);
  EXPECT_EQ(c.beginning_quote_date, 92365.0f);

  f.format_code = 7;
  f.entry_index = 30;
  f.selected = 13;
  ASSERT_EQ(read_catalog_header(Record(f.header(), 128), h), HeaderCheck::kOk);
  c.take_header(h);
  EXPECT_EQ(c.format_code, 7);
  EXPECT_EQ(c.entry_index, 30);
  EXPECT_EQ(c.window_first, 3);
  EXPECT_EQ(c.selected, 13);

  // Without entries there is nothing to point at, so the window, selection and index become 0
  // although the header still says 3, 13 and 30.
  f.count = 0;
  ASSERT_EQ(read_catalog_header(Record(f.header(), 128), h), HeaderCheck::kOk);
  c.take_header(h);
  EXPECT_EQ(c.window_first, 0);
  EXPECT_EQ(c.selected, 0);
  EXPECT_EQ(c.entry_index, 0);
}

TEST(CatalogHeader, SaveHeaderBytes) {
  Catalog c;
  c.limit = 200;
  c.append(CatalogEntry());
  c.append(CatalogEntry());
  c.last_updated = 93001;
  // A window starting at 0 is not a valid position while there are entries, so both it and the
  // selection are written as 1.
  c.window_first = 0;
  c.selected = 2;
  c.stamp = 0x1234;
  c.format_code = 7;
  c.entry_index = 2;
  c.ending_report_date = 93080;
  c.beginning_quote_date = 92365;
  CatalogFixture want;
  want.capacity = 200;
  want.count = 2;
  want.last_updated = 93001;  // unchanged: the loaded date
  want.window_first = want.selected = 1;
  want.stamp = 0x1234;
  want.format_code = 7;
  want.entry_index = 2;
  want.ending_date = 93080;
  want.beginning_date = 92365;
  // The argument is today's date; it is used only when the catalog has changed.
  EXPECT_EQ(c.build_header(93088).bytes(), want.header());

  c.changed = true;  // changed during the run: today
  want.last_updated = 93088;
  EXPECT_EQ(c.build_header(93088).bytes(), want.header());

  // A new catalog states 127 and carries no index or report dates.
  c.is_new = true;
  // The limit of 200 is still set in the catalog but is not what gets written. Count, window,
  // stamp and format code are written as before.
  want.capacity = 127;
  want.entry_index = 0;
  want.ending_date = want.beginning_date = 0;
  EXPECT_EQ(c.build_header(93088).bytes(), want.header());
}

TEST(Catalog, PathAndTypeNames) {
  SetupRecord s(128);
  s.store_data_directory("B:\\DATA\\");
  EXPECT_EQ(catalog_path(s), "B:\\DATA\\CATALOG.POR");
  // A lone backslash, the root, is dropped from the path unless the second argument asks to keep
  // it.
  s.store_data_directory("\\");
  EXPECT_EQ(catalog_path(s), "CATALOG.POR");
  EXPECT_EQ(catalog_path(s, true), "\\CATALOG.POR");
  // Names are padded to 12 characters. A number far out of range, such as 99, gets the same answer
  // as the undefined 15.
  EXPECT_EQ(security_type_name(8), "COMMON STOCK");
  EXPECT_EQ(security_type_name(1), "CASH EQUIV. ");
  EXPECT_EQ(security_type_name(15), "NOT DEFINED ");
  EXPECT_EQ(security_type_name(99), "NOT DEFINED ");
}

// Positions count from 1, so 0 can mean not found. The version must be set on the catalog: by the
// CAT3 rule the type D key would take in the O of the exchange OT and the first lookup would miss.
TEST(Catalog, FindKeyUsesTheVersionsKeyRule) {
  CatalogFixture f;
  f.signature = "CAT2";
  Catalog c;
  c.version = CatalogVersion::kCat2;
  c.append(entry_of(f, {.type = 'D', .symbol = "T91234", .exchange = "OT"}));
  c.append(entry_of(f, {.type = 'H', .symbol = "IBM", .exchange = "NY"}));
  EXPECT_EQ(c.find_key("DT91234 "), 1);
  EXPECT_EQ(c.find_key("HIBM    "), 2);
  EXPECT_EQ(c.find_key("HIBMX   "), 0);
}

TEST(Catalog, TheKeyIndexAnswersAsFindKeyInAnyOrder) {
  CatalogFixture f;
  Catalog c;
  // Out of key order, with a key twice: the first entry of it wins.
  for (const char* symbol : {"XOM", "AAPL", "MSFT", "AAPL", "A"})
    c.append(entry_of(f, {.type = 'H', .symbol = symbol}));
  const CatalogKeyIndex index(c);
  // The list mixes present keys with an unknown symbol, a known symbol under another type letter,
  // and an empty key; the index must agree with the plain search on each.
  for (const char* key : {"HXOM    ", "HAAPL   ", "HMSFT   ", "HA      ", "HIBM    ", "IAAPL   ", ""})
    EXPECT_EQ(index.find(key), c.find_key(key)) << key;
  // AAPL stands at positions 2 and 4. The literal 2 makes sure that both searches are not wrong in
  // the same way.
  EXPECT_EQ(index.find("HAAPL   "), 2);
}

}  // namespace
}  // namespace qx
