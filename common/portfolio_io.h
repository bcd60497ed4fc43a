#pragma once
// Reading and writing the active portfolio file with the disk-error dialogue
// (the transaction program's routines).
#include <string_view>

#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx {

inline constexpr std::string_view kReadingPortfolio =
    "One moment please, reading portfolio data ...";
inline constexpr std::string_view kWritingPortfolio =
    "One moment please, writing portfolio data ...";
inline constexpr std::string_view kPortfolioMissing = "Active portfolio not found on data disk.";
inline constexpr std::string_view kPortfolioDefective = "Portfolio file is defective or too big!";

enum class PortfolioRead {
  kOk,
  kMissing,    // no such file (N = -1); the message was shown
  kDefective,  // counts that the file cannot hold; message and prompt shown
  kCancelled,  // the user gave up at a prompt
};

// Reads the file at `path` (portfolio_path) into `p`, joining every lot to
// `catalog`. A header capacity below p.capacity lowers it for the run.
PortfolioRead read_portfolio(Runtime& rt, std::string_view path, const Catalog& catalog,
                             Portfolio& p);
// Writes the header and, when p.changed, every lot; `today` is the date
// serial stored when something changed. False when the write failed and the
// caller keeps its data in memory.
bool write_portfolio(Runtime& rt, std::string_view path, Portfolio& p, float today);
// Creates the file of a new portfolio: header, no lots, capacity blank
// records. Refuses (asking for the right diskette) when the file is there.
bool create_portfolio(Runtime& rt, std::string_view path, Portfolio& p, float today);

}  // namespace qx
