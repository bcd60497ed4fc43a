#pragma once
// A printer that turns every printout into a PDF file of its own, for users
// with no printer attached. The bytes are read the way a line printer reads
// them: CR LF ends a line, a form feed ends the page, and a page that reaches
// 66 lines (11 inches at 6 lines an inch) runs on to the next sheet. Each page
// becomes one PDF page of Courier text; code page 437 characters that the
// font lacks (the line-drawing set among them) print as their ASCII
// stand-ins.
#include <memory>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace qx {

inline constexpr int kPdfPageLines = 66;

// Printouts go to `directory`, which must exist when a printout is opened.
// The file of a printout is named after its job name (see set_job_name) and
// the time it was opened: "QXWORTH3-MARKET-VALUATION-BY-SECURITY-19930329-
// 101500.pdf", with "-2", "-3", ... added when that name is taken. It is
// written at close(), safely (temporary file and rename); a printout in which
// nothing was printed writes no file.
std::unique_ptr<PrinterDevice> make_pdf_printer(std::string directory);

// The file name stem a job name gives: its letters and digits in upper case,
// every other run of characters one "-", at most 80 characters (whole words
// dropped from the end); "QX3" when nothing is left.
std::string pdf_job_stem(std::string_view job_name);

}  // namespace qx
