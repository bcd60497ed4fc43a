#pragma once
// The largest data the file formats and the programs accept, built byte by
// byte with the test fixtures, for the benchmarks: a catalog of 255 entries,
// portfolio files of 255 lots, and the two report data sets (31 tagged
// portfolios of 255 lots over 129 securities for the market value program;
// 340 lots over 11 tagged portfolios for the gain/loss program).
#include <string>
#include <vector>

namespace qx::bench {

inline constexpr int kCatalogEntries = 255;
inline constexpr int kHeldSecurities = 129;  // the market value program's table
inline constexpr int kLotsPerPortfolio = 255;
inline constexpr int kWorthPortfolios = 31;
inline constexpr int kGainsPortfolios = 11;
inline constexpr int kGainsLots = 340;  // the gain/loss program's table
// The dates of the data: the ending report date and the beginning quote
// date of the catalog (date serials), and the day the benchmarks run on.
inline constexpr double kEndingReportDate = 73088;   // MAR-29-93
inline constexpr double kBeginningQuoteDate = 72366;  // DEC-31-92
inline constexpr double kToday = 73088;

struct NamedFile {
  std::string name;
  std::string bytes;
};

// CATALOG.POR with 255 entries of every type but the composite index.
std::string largest_catalog();
// A portfolio file of 255 lots over the held securities; `seed` varies the
// quantities and dates from one file to the next.
std::string full_portfolio(int seed);
// "Pnn" for n from 1: the portfolio names of the data sets.
std::string portfolio_name(int n);

// The catalog, DIRECTRY.POR with every portfolio tagged, and the portfolio
// files of each report data set.
std::vector<NamedFile> worth_data_set();
std::vector<NamedFile> gains_data_set();

// Writes the files into a host directory.
void write_files(const std::string& dir, const std::vector<NamedFile>& files);

}  // namespace qx::bench
