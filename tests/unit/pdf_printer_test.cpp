// The PDF printer: one PDF page per printed page, the text as it reaches
// paper (read back with pdftotext), a file per printout named after the
// program, the report and the time, and a printer fault when the file cannot
// be written.
#include "platform/pdf_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/report_output.h"
#include "platform/settings.h"
#include "tests/support/run_command.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pdf_files(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int page_count(const std::string& pdf) {
  const CommandResult r = run_command("pdfinfo " + shell_quoted(pdf));
  EXPECT_EQ(r.status, 0) << r.out;
  std::smatch m;
  static const std::regex pages("Pages:\\s+(\\d+)");
  return std::regex_search(r.out, m, pages) ? std::stoi(m[1]) : -1;
}

// The non-empty lines of one page as pdftotext reads them, trailing blanks
// removed.
std::vector<std::string> page_lines(const std::string& pdf, int page) {
  const std::string n = std::to_string(page);
  const CommandResult r =
      run_command("pdftotext -layout -f " + n + " -l " + n + " " + shell_quoted(pdf) + " -");
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string numbered(const char* stem, int i) {
  return stem + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

TEST(PdfPrinter, FormFeedsAndFullSheetsMakeThePages) {
  TempDir tmp;
  auto p = make_pdf_printer(tmp.path());
  p->set_job_name("QXWORTH3 MARKET VALUATION BY SECURITY");
  ASSERT_EQ(p->open(), DosError::kNone);
  // Code page 437: lines and a box side (no glyph in the font: ASCII), e
  // acute, one half and the florin sign (in the font).
  ASSERT_EQ(p->write("  MARKET VALUE\r\n\xC4\xC4\xC4 12.50 \xB3 caf\x82 \xAB \x9F\r\n\f"),
            DosError::kNone);
  // 70 lines without a form feed: the sheet ends after 66.
  std::string long_page;
  for (int i = 1; i <= 70; ++i) long_page += numbered("LINE ", i) + "\r\n";
  ASSERT_EQ(p->write(long_page), DosError::kNone);
  // A full sheet and its form feed make one page; two form feeds eject a
  // blank sheet; the last one leaves none behind.
  std::string full_page;
  for (int i = 1; i <= 66; ++i) full_page += numbered("ROW ", i) + "\r\n";
  ASSERT_EQ(p->write("\f" + full_page + "\f\fLAST\r\n\f"), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);

  const std::vector<std::string> files = pdf_files(tmp.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(
      files[0], std::regex("QXWORTH3-MARKET-VALUATION-BY-SECURITY-\\d{8}-\\d{6}\\.pdf")))
      << files[0];
  const std::string pdf = tmp / files[0];
  ASSERT_EQ(page_count(pdf), 6);
  EXPECT_EQ(
      page_lines(pdf, 1),
      (std::vector<std::string>{"  MARKET VALUE", "--- 12.50 | caf\xC3\xA9 \xC2\xBD \xC6\x92"}));
  std::vector<std::string> second, third, fourth;
  for (int i = 1; i <= 66; ++i) second.push_back(numbered("LINE ", i));
  for (int i = 67; i <= 70; ++i) third.push_back(numbered("LINE ", i));
  for (int i = 1; i <= 66; ++i) fourth.push_back(numbered("ROW ", i));
  EXPECT_EQ(page_lines(pdf, 2), second);
  EXPECT_EQ(page_lines(pdf, 3), third);
  EXPECT_EQ(page_lines(pdf, 4), fourth);
  EXPECT_EQ(page_lines(pdf, 5), std::vector<std::string>{});
  EXPECT_EQ(page_lines(pdf, 6), std::vector<std::string>{"LAST"});
}

TEST(PdfPrinter, EachPrintoutIsAFileOfItsOwnAndAnEmptyOneNone) {
  TempDir tmp;
  auto p = make_pdf_printer(tmp.path());
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);  // cancelled before the first line
  EXPECT_TRUE(pdf_files(tmp.path()).empty());
  for (int i = 0; i < 2; ++i) {
    p->set_job_name("QXGAINS3 TAX LOT APPRECIATION");
    ASSERT_EQ(p->open(), DosError::kNone);
    ASSERT_EQ(p->write("PAGE\r\n\f"), DosError::kNone);
    ASSERT_EQ(p->close(), DosError::kNone);
  }
  // Printed within a second the names differ by a number; no temporary is left.
  const std::vector<std::string> files = pdf_files(tmp.path());
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& f : files)
    EXPECT_TRUE(
        std::regex_match(f, std::regex("QXGAINS3-TAX-LOT-APPRECIATION-\\d{8}-\\d{6}(-2)?\\.pdf")))
        << f;
}

TEST(PdfPrinter, AFileThatCannotBeWrittenIsAPrinterFault) {
  TempDir tmp;
  auto absent = make_pdf_printer(tmp / "no-such-dir");
  EXPECT_EQ(absent->open(), DosError::kPrinterFault);
  EXPECT_EQ(absent->write("x"), DosError::kPrinterFault);

  make_host_dir(tmp / "pdf");
  auto p = make_pdf_printer(tmp / "pdf");
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write("PAGE\r\n"), DosError::kNone);
  fs::remove_all(tmp / "pdf");  // the directory went away during the printout
  EXPECT_EQ(p->close(), DosError::kPrinterFault);
}

TEST(PdfPrinter, JobNamesBecomeFileNameStems) {
  EXPECT_EQ(pdf_job_stem("QXWORTH3 RETURN AND MARKET YIELD BY SECURITY FOR PORTFOLIO: GROWTH"),
            "QXWORTH3-RETURN-AND-MARKET-YIELD-BY-SECURITY-FOR-PORTFOLIO-GROWTH");
  EXPECT_EQ(pdf_job_stem(std::string(69, 'A') + " BBBBBBBBBB CCCCCCCCCC"),
            std::string(69, 'A') + "-BBBBBBBBBB");
  EXPECT_EQ(pdf_job_stem(std::string(90, 'A')), std::string(80, 'A'));
  EXPECT_EQ(pdf_job_stem("qxgains3 % gain/loss"), "QXGAINS3-GAIN-LOSS");
  EXPECT_EQ(pdf_job_stem("../../etc/passwd"), "ETC-PASSWD");
  EXPECT_EQ(pdf_job_stem(""), "QX3");
}

TEST(PdfPrinter, TheSettingNamesTheDirectory) {
  const PlatformSettings s = parse_settings("PRINTER=pdf:printouts\n", "/opt/qx");
  EXPECT_EQ(s.printer.kind, PrinterSetting::Kind::kPdf);
  EXPECT_EQ(s.printer.target, "/opt/qx/printouts");
  EXPECT_EQ(parse_settings("printer=PDF:/srv/pdf", "/opt/qx").printer.target, "/srv/pdf");
  EXPECT_EQ(parse_settings("PRINTER=pdf:", "/opt/qx").printer.kind, PrinterSetting::Kind::kSpooler);
}

// A detail report of 60 one-line items of one type, as the report programs
// print them.
class CountingReport : public DetailReport {
 public:
  int size() const override { return 60; }
  char type_of(int) const override { return 'H'; }
  NameField name_of(int item) const override { return {numbered("ITEM ", item + 1), "", true}; }
  void page_header(ReportChannel& ch) override {
    ch.write_at(3, "MY TEST REPORT FOR PORTFOLIO: X       ");
    ch.write_at(64, "AS OF MAR-29-93");
    ch.end_line();
    ch.end_line();
    ch.write_at(28, "HEADING ONE");
    ch.end_line();
    ch.write_at(3, "HEADING TWO");
    ch.end_line();
  }
  void item(ReportChannel& ch, int item, int) override {
    ch.write_at(3, numbered("ITEM ", item + 1));
    ch.end_line();
  }
  bool closing(ReportPrinter&) override { return true; }
};

TEST(PdfPrinter, APrintedReportGetsItsPagesAndItsName) {
  TempDir tmp;
  VideoMemory video;
  HeadlessTerminal terminal(video);
  FileSystem files(DriveMap{tmp.path(), tmp.path(), {}});
  RecordingStarter starter(tmp.path());
  std::unique_ptr<PrinterDevice> printer = make_printer({PrinterSetting::Kind::kPdf, tmp.path()});
  FixedClock clock({1993, 3, 29});
  Platform platform{video, terminal, files, starter, *printer, clock};
  Runtime rt(platform, ProgramId::kWorth);
  terminal.type("N");  // no pause between pages

  ReportChannel channel(rt);
  ReportPrinter report_printer(rt, channel);
  CountingReport report;
  channel.open_screen();
  ASSERT_EQ(report_printer.print_detail(report), PrintEnd::kFinished);

  // Given up at the second page's printer prompt: the first page, named.
  channel.close();
  terminal.type("Y{Enter}{Esc}");
  channel.open_screen();
  ASSERT_EQ(report_printer.print_detail(report), PrintEnd::kCancelled);

  const std::vector<std::string> names = pdf_files(tmp.path());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_match(
        name, std::regex("QXWORTH3-MY-TEST-REPORT-FOR-PORTFOLIO-X-\\d{8}-\\d{6}(-2)?\\.pdf")))
        << name;
  }
  // In order of time; in the same second the second printout is "-2", which
  // sorts first.
  const bool same_second = names[0].ends_with("-2.pdf");
  const std::string cancelled = tmp / names[same_second ? 0 : 1];
  ASSERT_EQ(page_count(cancelled), 1);
  EXPECT_EQ(page_lines(cancelled, 1).size(), 3u + 1 + 2 + 52);

  // 59 lines a page: the header, the rule, the group heading and 52 items,
  // then the header again over the last 8 items.
  const std::string pdf = tmp / names[same_second ? 1 : 0];
  ASSERT_EQ(page_count(pdf), 2);
  const std::vector<std::string> one = page_lines(pdf, 1), two = page_lines(pdf, 2);
  ASSERT_EQ(one.size(), 3u + 1 + 2 + 52);
  ASSERT_EQ(two.size(), 3u + 1 + 2 + 8);
  for (const auto* page : {&one, &two}) {
    EXPECT_NE(page->at(0).find("MY TEST REPORT FOR PORTFOLIO: X"), std::string::npos);
    EXPECT_NE(page->at(0).find("AS OF MAR-29-93"), std::string::npos);
    EXPECT_NE(page->at(4).find("COMMON STOCK"), std::string::npos);
  }
  EXPECT_NE(one.back().find("ITEM 52"), std::string::npos);
  EXPECT_NE(two.at(6).find("ITEM 53"), std::string::npos);
  EXPECT_NE(two.back().find("ITEM 60"), std::string::npos);
}

}  // namespace
}  // namespace qx::test
