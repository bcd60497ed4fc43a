#pragma once
// Command I of the quote screen: new quotes read from an ASCII file that the
// user describes by its field order. The field order and the file name are
// kept in the setup record (positions 129 to 180) for the next import.
#include "common/console.h"

namespace qx::quotes {

class QuoteScreen;

inline constexpr std::string_view kImportFailure = "Error - data import failure";
inline constexpr std::string_view kBadSpecItem = "Invalid or duplicate item specification";

Redraw import_quotes(QuoteScreen& screen);

}  // namespace qx::quotes
