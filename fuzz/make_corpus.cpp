// Writes the seed corpus of the fuzz targets: small valid files of each
// format, built with the byte-level fixture builders of the tests.
//   qx_fuzz_corpus <corpus directory>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace fx = qx::fixture;

namespace {

// Set once by main before the first seed call; seed builds each path from it, so nothing can be
// seeded earlier.
std::filesystem::path root;

// Writes one file as root/target/name. A directory that already exists is no error, and a file of
// the same name is replaced. Binary mode keeps \r\n, \n and zero bytes exactly as given.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const auto dir = root / target;
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Builds a record of `length` blanks and lays the fixed bytes over it, so bytes not set here stay
// blanks. The directory is right-aligned to end at offset 55, which limits how long it can be, and
// the active name begins at offset 56.
std::string setup_record(int length, const std::string& dir, const std::string& active) {
  std::string r(static_cast<size_t>(length), ' ');
  r.replace(0, 4, "QXS3");
  r[14] = 'M';
  r[15] = static_cast<char>(57 - dir.size());
  r.replace(56 - dir.size(), dir.size(), dir);
  r[18] = '2';
  r[20] = 'M';
  r[21] = '-';
  r[28] = '\xFF';
  r[29] = '\x1F';
  r[30] = r[31] = '\0';
  // Each replace puts in as many characters as it takes out, so the record keeps its length. A
  // 64-byte record has exactly 8 bytes left from here.
  if (length > 56) r.replace(56, active.size(), active);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: qx_fuzz_corpus <corpus directory>\n";
    return 2;
  }
  root = argv[1];

  fx::CatalogFixture cat;
  cat.stamp = 1234;
  cat.last_updated = 93001;
  cat.window_first = 1;
  cat.selected = 2;
  cat.ending_date = 93080;
  cat.beginning_date = 92365;
  cat.entries = {
      {.type = 'D',
       .symbol = "T912345",
       .name = "TREASURY BILL",
       .maturity = 93200,
       .class_code = 1,
       .schedule = 0xCC,
       .income = 3.5},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .category = "COMPUTERS",
       .schedule = 0x33,
       .income = 4.75,
       .factor = 2,
       .price = 98.5,
       .buy = 90,
       .sell = 120,
       .beta = 105,
       .begin = 90},
      {.type = 'I', .symbol = "VFINX", .name = "INDEX FUND", .category = "GROWTH", .price = 40.25}};
  cat.blank_records = 3;
  seed("catalog", "cat3", cat.bytes());
  // A copy, so the changes below leave the first catalog alone. The second one has a symbol one
  // character shorter and gives the income of IBM as 1900, which is 4.75 times 400.
  fx::CatalogFixture cat2 = cat;
  cat2.signature = "CAT2";
  cat2.entries[0].symbol = "T91234";
  cat2.entries[1].income_x400 = 1900;
  seed("catalog", "cat2", cat2.bytes());
  // As many blank records as the capacity, 127, and no entries: a catalog that holds nothing yet.
  fx::CatalogFixture empty;
  empty.capacity = 127;
  empty.blank_records = 127;
  seed("catalog", "new", empty.bytes());

  fx::PortfolioFixture por;
  por.last_updated = 93001;
  por.top = 1;
  por.selected = 2;
  por.lots = {{.type = 'D', .symbol = "T912345", .units = 10000, .bought = 92100, .cost = 9750},
              {.type = 'H', .symbol = "IBM", .units = 50, .bought = 92015, .cost = 5012.5},
              {.type = 'H',
               .symbol = "IBM",
               .units = 25,
               .bought = 92200,
               .cost = 2400,
               .sold_units = 50,
               .sold = 93010,
               .proceeds = 2600.25}};
  por.records = 8;
  seed("portfolio", "lots", por.bytes());
  fx::PortfolioFixture fresh;
  fresh.last_updated = 93088;
  seed("portfolio", "new", fresh.bytes());
  // The same lots again, with only the capacity changed, so the reader meets a table size other
  // than the fixture's default.
  fx::PortfolioFixture old = por;
  old.capacity = 82;
  seed("portfolio", "capacity82", old.bytes());

  fx::PortfolioListFixture list;
  list.identity = 77;
  list.entries = {{"GROWTH", ' ', 'X', "Long-term growth"},
                  {"INCOME", 'X', ' ', "Bonds"},
                  {"IRA", ' ', 'X', "Retirement"}};
  seed("portfolio_list", "three", list.bytes());
  seed("portfolio_list", "new", fx::PortfolioListFixture{}.bytes());
  fx::PortfolioListFixture small = list;
  small.capacity = 20;
  small.records = 20;
  seed("portfolio_list", "capacity20", small.bytes());

  seed("setup_record", "catalog64", setup_record(64, "", ""));
  seed("setup_record", "common128", setup_record(128, "B:\\DATA\\", "GROWTH  "));
  seed("setup_record", "quotes232", setup_record(232, "\\", "IRA     "));

  // Quote files: the field order on the first line, then the file.
  seed("quote_import", "tsrrrc",
       "TSRRRC\nIBM 12345 101 103 99.5 102 1/4\r\nXON 100 1 2 3 7/16\r\n\r\nBRK-A 12 3/8\r\n");
  // The quoted name holds a comma that must not split it, and the GM line has an empty item
  // between two commas.
  seed("quote_import", "csv", "STC\n\"INTL BUS, MACH\",\"IBM\",45.125\r\n\"GM\",,16/7\r\n");
  // Here a ticker and its price stand on separate lines, and the last ticker has no price line
  // after it.
  seed("quote_import", "two_lines", "TGSC\nIBM\r\n01/04/93 102.5\r\nXON\r\n");
  return 0;
}
