#pragma once
// How the report page writes its texts and figures: HTML-safe text, and
// numbers through the report programs' number pictures (so a figure rounds
// as it does on the reports), in fields wide enough for any value, without
// the padding.
#include <string>
#include <string_view>

namespace qx::exporter {

// Text for HTML and SVG, UTF-8: & < > " ' as character references.
std::string html_escape(std::string_view utf8);
// Code page 437 text without its trailing blanks, escaped.
std::string html_text(std::string_view cp437);

// Dollars to the cent with thousands commas: "-1,234.50".
std::string money_figure(double amount);
// Two decimals, no commas ("12.34"), for percentages and betas.
std::string hundredths_figure(double value);
// One decimal ("-3.5"), as the detail reports show appreciation and yield.
std::string tenths_figure(double value);
// Thousandths with commas ("1,234.500"): shares.
std::string shares_figure(double value);
// Thousandths without commas ("60.500"): prices and targets, as quoted.
std::string price_figure(double value);
// A whole number with commas ("12,000"), or `decimals` places.
std::string scale_figure(double value, int decimals);

// The number of characters of UTF-8 text.
size_t text_length(std::string_view utf8);

}  // namespace qx::exporter
