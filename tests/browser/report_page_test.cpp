// The report page of qxexport in headless Chromium: the figures the browser
// shows against the printouts of the report programs on the same files (the
// programs run in-process with a printer that writes a file), the page's
// pictures in the light and the dark theme, its printout with a page for
// each section, that it requests nothing and logs nothing, and that the
// charts' texts do not run into each other on the largest data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "reports/gains_menu.h"
#include "reports/worth_program.h"
#include "tests/browser/chromium.h"
#include "tests/browser/page_data.h"
#include "tests/support/run_command.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using browser::Chromium;
using Rows = std::vector<std::vector<std::string>>;

// --- the page and the printouts ------------------------------------------------------

// report.html made by the qxexport executable from the files in `data`.
std::string export_page(const std::string& data, const std::string& out,
                        const std::string& options = "") {
  write_host_file(data + "/QXSETUP3.CTL", setup_bytes('R', '0'));
  const CommandResult r = run_command(std::string(QX_BIN_DIR) + "/qxexport --html-only --setup " +
                                      shell_quoted(data + "/QXSETUP3.CTL") + " " + options + " " +
                                      shell_quoted(data) + " " + shell_quoted(out));
  EXPECT_EQ(r.status, 0) << r.out;
  return out + "/report.html";
}

// What a report program prints for `keys` on the page's data.
std::string printout(ProgramId id, void (*program)(Runtime&), const std::string& keys,
                     const std::string& only = "") {
  ScreenHarness h(id);
  h.write_setup(setup_bytes('R', '0'));
  page::install(h.dir(), only);
  h.keys(keys);
  h.run(program);
  return h.printed();
}
std::string worth_printout(const std::string& keys, const std::string& only = "") {
  return printout(ProgramId::kWorth, reports::run_worth, keys, only);
}
std::string gains_printout(const std::string& keys) {
  return printout(ProgramId::kGains, reports::run_gains, keys);
}

std::vector<std::string> lines_of(const std::string& printed) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < printed.size()) {
    size_t e = printed.find("\r\n", p);
    if (e == std::string::npos) e = printed.size();
    std::string l = printed.substr(p, e - p);
    l.erase(std::remove(l.begin(), l.end(), '\f'), l.end());
    lines.push_back(l);
    p = e + 2;
  }
  return lines;
}

// Columns `from` to `to` (1-based) of a printed line, without blanks.
std::string field(const std::string& line, size_t from, size_t to) {
  if (line.size() < from) return "";
  std::string s = line.substr(from - 1, to - from + 1);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
// A printed percentage as the page writes it, without the sign.
std::string percent(std::string s) {
  if (!s.empty() && s.back() == '%') s.pop_back();
  return s;
}

// The lines of a printed summary by label (3 to 14): those after the rule
// under the header, without the rules.
std::map<std::string, std::string> summary_lines(const std::string& printed) {
  std::map<std::string, std::string> out;
  bool body = false;
  for (const std::string& l : lines_of(printed)) {
    if (l == "  " + std::string(76, '-')) {
      body = true;
      continue;
    }
    if (!body || l.find("-----") != std::string::npos || l.find("=====") != std::string::npos ||
        field(l, 3, 14).empty())
      continue;
    out[field(l, 3, 14)] = l;
  }
  return out;
}

// The item lines of a printed detail report by the name the page gives the
// security, up to its closing summary (after three empty lines).
std::map<std::string, std::string> detail_lines(const std::string& printed) {
  std::map<std::string, std::string> out;
  int empty = 0;
  bool body = false;
  for (const std::string& l : lines_of(printed)) {
    if (l == "  " + std::string(76, '-')) {
      body = true;
      continue;
    }
    empty = l.empty() ? empty + 1 : 0;
    if (empty == 3) break;
    if (!body || field(l, 34, 47).empty()) continue;
    std::string name = field(l, 2, 23);
    // The one code page 437 letter of the data, as the page writes it.
    for (size_t at; (at = name.find('\x90')) != std::string::npos;) name.replace(at, 1, "\xC3\x89");
    const size_t not_in = name.find("not in catlg.");
    if (not_in != std::string::npos)
      name = field(name.substr(0, not_in), 1, not_in) + " (not in the catalog)";
    out[name] = l;
  }
  return out;
}

// The page's table `id` as rows of cell texts, the header row left out.
Rows page_table(const std::string& dom, const std::string& id) {
  Rows rows = html::table_rows(html::element_by_id(dom, id));
  EXPECT_FALSE(rows.empty()) << "no table " << id;
  if (!rows.empty()) rows.erase(rows.begin());
  return rows;
}

std::vector<std::string> labels(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows) out.push_back(r.at(0));
  return out;
}
std::vector<std::string> printed_labels(const std::map<std::string, std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& [label, line] : lines) out.push_back(label);
  return out;
}
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// --- the figures -------------------------------------------------------------------------

class PageFigures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    page_ = new TempDir;
    page::install(page_->path());
    Chromium chromium;
    run_ = new browser::Run(chromium.run(export_page(page_->path(), *page_ / "out"), "--dump-dom"));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete page_;
  }
  static const std::string& dom() { return run_->dom; }

  static TempDir* page_;
  static browser::Run* run_;
};
TempDir* PageFigures::page_ = nullptr;
browser::Run* PageFigures::run_ = nullptr;

TEST_F(PageFigures, TheBrowserShowsThePageWithoutARequestOrAConsoleMessage) {
  ASSERT_EQ(run_->status, 0) << run_->log;
  EXPECT_EQ(browser::console_messages(run_->log), std::vector<std::string>{});
  EXPECT_EQ(browser::page_requests(run_->netlog), std::vector<std::string>{});
  ASSERT_FALSE(run_->netlog.empty());  // the log was written: the check above looked

  // The policy forbids every load and allows only the page's own style sheet.
  const std::regex policy("http-equiv=\"Content-Security-Policy\" content=\"([^\"]*)\"");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(dom(), m, policy));
  EXPECT_EQ(m[1].str().rfind("default-src 'none'; style-src 'sha256-", 0), 0u) << m[1];
  EXPECT_EQ(dom().find("<script"), std::string::npos);
  EXPECT_EQ(dom().find("src=\""), std::string::npos);
  EXPECT_EQ(dom().find("href=\""), std::string::npos);
}

TEST_F(PageFigures, SaysWhichPortfoliosTypesAndDates) {
  EXPECT_EQ(html::inner_text(html::element_by_id(dom(), "scope")),
            "Combined portfolios GROWTH, INCOME and RETIRE, tagged for reports.");
  EXPECT_EQ(html::inner_text(html::element_by_id(dom(), "dates")),
            "As of MAR-29-93; beginning report date DEC-30-92.");
  EXPECT_NE(dom().find("<h2>Gains and losses from DEC-30-92 through MAR-29-93</h2>"),
            std::string::npos);
}

TEST_F(PageFigures, HeadlineIsTheGrandTotalOfTheMarketValueSummaries) {
  const auto values = summary_lines(worth_printout("1P{Enter}N{Esc}"));
  const auto returns = summary_lines(worth_printout("3P{Enter}N{Esc}"));
  const std::string& v = values.at("GRAND TOTALS");
  const std::string& r = returns.at("GRAND TOTALS");
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Market value", field(v, 15, 29)},
      {"Cost", field(v, 30, 44)},
      {"Gain or loss", field(v, 45, 58)},
      {"Annual income", field(r, 36, 48)},
      {"Yield", field(r, 49, 55) + "%"}};
  EXPECT_EQ(html::description_pairs(html::element_by_id(dom(), "headline")), want);
  EXPECT_EQ(field(v, 15, 29), "25,032.50");  // the data's, not two empty texts alike
}

TEST_F(PageFigures, AllocationIsThatOfTheSummariesByTypeAndByCategory) {
  struct Case {
    std::string table, values_keys, returns_keys, total;
  };
  for (const Case& c : {Case{"by-type", "1P{Enter}N{Esc}", "3P{Enter}N{Esc}", "GRAND TOTALS"},
                        Case{"by-category", "2P{Enter}N{Esc}", "4P{Enter}N{Esc}", "TOTALS"}}) {
    SCOPED_TRACE(c.table);
    const auto values = summary_lines(worth_printout(c.values_keys));
    const auto returns = summary_lines(worth_printout(c.returns_keys));
    const Rows rows = page_table(dom(), c.table);
    EXPECT_EQ(sorted(labels(rows)), printed_labels(values));
    for (const auto& row : rows) {
      SCOPED_TRACE(row.at(0));
      ASSERT_EQ(row.size(), 5u);
      ASSERT_TRUE(values.count(row[0]) && returns.count(row[0]));
      const std::string& v = values.at(row[0]);
      const std::string& r = returns.at(row[0]);
      EXPECT_EQ(row[1], field(v, 15, 29));  // market value
      EXPECT_EQ(row[2], field(r, 29, 35));  // % of total
      EXPECT_EQ(row[3], field(r, 49, 55));  // % yield
      EXPECT_EQ(row[4], field(r, 73, 79));  // beta
      EXPECT_EQ(row[4], field(v, 70, 78));  // the same in the value summary
    }
    EXPECT_EQ(rows.back().at(0), c.total);
  }
  // Six types and six categories, blanks where the reports leave them.
  EXPECT_EQ(page_table(dom(), "by-type").size(), 7u);
  EXPECT_EQ(page_table(dom(), "by-category").size(), 7u);
  EXPECT_EQ(page_table(dom(), "by-type").at(1),
            (std::vector<std::string>{"MARGIN ACCT.", "-1,200.00", "-4.79", "0.00", ""}));
}

TEST_F(PageFigures, EachPortfolioIsWhatTheMarketValueReportShowsForItAlone) {
  const Rows rows = page_table(dom(), "portfolio-values");
  ASSERT_EQ(labels(rows), (std::vector<std::string>{"GROWTH", "INCOME", "RETIRE"}));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at(0));
    const std::string total =
        summary_lines(worth_printout("1P{Enter}N{Esc}", row.at(0))).at("GRAND TOTALS");
    EXPECT_EQ(row, (std::vector<std::string>{row[0], field(total, 15, 29), field(total, 30, 44),
                                             field(total, 45, 58)}));
  }
}

TEST_F(PageFigures, GainsAreThoseOfThePercentGainLossSummaries) {
  struct Case {
    std::string table, keys;
  };
  for (const Case& c :
       {Case{"gains-by-type", "5P{Enter}N"}, Case{"gains-by-portfolio", "6P{Enter}N"}}) {
    SCOPED_TRACE(c.table);
    const auto lines = summary_lines(gains_printout(c.keys));
    const Rows rows = page_table(dom(), c.table);
    EXPECT_EQ(sorted(labels(rows)), printed_labels(lines));
    for (const auto& row : rows) {
      SCOPED_TRACE(row.at(0));
      ASSERT_TRUE(lines.count(row.at(0)));
      const std::string& l = lines.at(row[0]);
      EXPECT_EQ(row, (std::vector<std::string>{row[0], field(l, 19, 31), field(l, 35, 47),
                                               field(l, 51, 63), percent(field(l, 64, 77))}));
    }
  }
  // A realized loss is on the page as printed.
  EXPECT_EQ(page_table(dom(), "gains-by-portfolio").at(2).at(2), "-90.00");
}

TEST_F(PageFigures, HoldingsAreTheLinesOfTheDetailReports) {
  const auto market = detail_lines(worth_printout("MPN{Esc}"));
  const auto returns = detail_lines(worth_printout("RPN{Esc}"));
  Rows rows;
  for (auto& row : page_table(dom(), "holdings-table"))
    if (row.size() > 1) rows.push_back(row);  // not the type headings
  std::vector<std::string> names = labels(rows);
  EXPECT_EQ(sorted(names), printed_labels(market));
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at(0));
    ASSERT_EQ(row.size(), 10u);
    ASSERT_TRUE(market.count(row[0]) && returns.count(row[0]));
    const std::string& m = market.at(row[0]);
    EXPECT_EQ(row[2], field(m, 24, 33));                   // shares
    EXPECT_EQ(row[4], field(m, 34, 47));                   // market value or "missing"
    EXPECT_EQ(row[5], field(m, 48, 61));                   // cost
    EXPECT_EQ(row[6], field(m, 62, 72));                   // gain or loss
    EXPECT_EQ(row[7], field(m, 73, 78));                   // % annual appreciation
    EXPECT_EQ(row[8], field(returns.at(row[0]), 66, 71));  // % yield
  }
  // A name with markup in it is text, and the prices at their targets stand out.
  EXPECT_NE(std::find(names.begin(), names.end(), "R&D <LABS> \"NEW\""), names.end());
  std::map<std::string, std::string> targets;
  for (const auto& row : rows) targets[row[0]] = row[9];
  EXPECT_EQ(targets.at("ALPHA INDUSTRIES"), "buy at 14.000 or below");
  EXPECT_EQ(targets.at("BETA CORP"), "sell at 50.000 or above");
  EXPECT_EQ(targets.at("GAMMA CO"), "");
  const std::string table = html::element_by_id(dom(), "holdings-table");
  EXPECT_NE(table.find("<td class=\"mark\">13.000</td>"), std::string::npos);
  EXPECT_NE(table.find("<td class=\"mark\">52.000</td>"), std::string::npos);
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return !r[9].empty(); }),
            2);
}

// --- pictures, print and the checks themselves --------------------------------------------

TEST(PagePictures, LightAndDarkScreenshotsOfTheRequestedSize) {
  TempDir dir;
  page::install(dir.path());
  const std::string html = export_page(dir.path(), dir / "out");
  Chromium chromium;
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::string png = dir / (dark ? "dark.png" : "light.png");
    std::vector<std::string> flags = {"--window-size=1280,820", "--hide-scrollbars"};
    if (dark) flags.push_back("--force-dark-mode");
    const browser::Run r = chromium.run(html, "--screenshot=" + shell_quoted(png), flags);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(browser::console_messages(r.log), std::vector<std::string>{});
    const browser::Picture p = browser::read_png(png);
    ASSERT_TRUE(p.read);
    EXPECT_EQ(p.width, 1280u);
    EXPECT_EQ(p.height, 820u);
    // Not blank: text, tables and bars cover a good part of it.
    EXPECT_GT(p.different, 1280ul * 820 / 20);
    const int brightness = p.background[0] + p.background[1] + p.background[2];
    if (dark) {
      EXPECT_LT(brightness, 3 * 64);
    } else {
      EXPECT_GT(brightness, 3 * 240);
      // Kept for the README's picture of the page.
      fs::copy_file(png, std::string(QX_BIN_DIR) + "/../report-page.png",
                    fs::copy_options::overwrite_existing);
    }
  }
}

TEST(PagePrint, EachSectionStartsAPage) {
  TempDir dir;
  page::install(dir.path());
  const std::string html = export_page(dir.path(), dir / "out");
  const std::string pdf = dir / "page.pdf";
  Chromium chromium;
  const browser::Run r =
      chromium.run(html, "--print-to-pdf=" + shell_quoted(pdf), {"--no-pdf-header-footer"});
  ASSERT_EQ(r.status, 0) << r.log;
  const CommandResult info = run_command("pdfinfo " + shell_quoted(pdf));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info.out, m, std::regex("Pages:\\s+(\\d+)"))) << info.out;
  const int pages = std::stoi(m[1]);
  // The first words of each page.
  std::vector<std::string> tops, texts;
  for (int p = 1; p <= pages; ++p) {
    const CommandResult text = run_command("pdftotext -layout -f " + std::to_string(p) + " -l " +
                                           std::to_string(p) + " " + shell_quoted(pdf) + " -");
    const std::string t = html::inner_text(text.out);
    tops.push_back(t.substr(0, t.find(' ', t.find(' ') + 1)));
    texts.push_back(t);
  }
  for (const char* heading : {"Portfolios: market", "Gains and", "Holdings A"}) {
    // Each section's heading opens a page of its own.
    EXPECT_NE(std::find(tops.begin(), tops.end(), heading), tops.end()) << heading;
  }
  // The headline and the allocation share the first page.
  EXPECT_EQ(tops.front(), "Portfolios at");
  EXPECT_NE(texts.front().find("Allocation Market value by security type"), std::string::npos)
      << texts.front();
}

TEST(PageChecks, SeeARequestAConsoleMessageAndABrokenPolicy) {
  // The checks above would pass an empty log: here they must find something.
  TempDir dir;
  write_host_file(dir / "bad.html",
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                  "<img src=\"http://127.0.0.1:9/x.png\"><script>console.error('seen')</script>"
                  "</body></html>");
  write_host_file(dir / "blocked.html",
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta "
                  "http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                  "style-src 'sha256-AAAA'\"><style>body{color:red}</style></head><body>x</body>"
                  "</html>");
  Chromium chromium;
  const browser::Run bad = chromium.run(dir / "bad.html", "--dump-dom");
  EXPECT_EQ(browser::page_requests(bad.netlog),
            std::vector<std::string>{"http://127.0.0.1:9/x.png"});
  const auto messages = browser::console_messages(bad.log);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("seen"), std::string::npos);
  // A style sheet whose digest is not the policy's is refused, and said so.
  const browser::Run blocked = chromium.run(dir / "blocked.html", "--dump-dom");
  EXPECT_EQ(browser::console_messages(blocked.log).size(), 1u) << blocked.log;
}

// --- the largest data ------------------------------------------------------------------------

// Measures every text of every chart in the browser: a copy of the page with
// a script (and a policy that lets it run) that writes what it found into
// the page before the DOM is read.
constexpr const char* kMeasure = R"js(
addEventListener('load', () => {
  const found = [];
  let texts = 0;
  for (const svg of document.querySelectorAll('svg')) {
    const box = svg.getBoundingClientRect();
    const rects = [...svg.querySelectorAll('text')].map(t => [t, t.getBoundingClientRect()]);
    texts += rects.length;
    for (const [t, r] of rects) {
      if (r.left < box.left - 0.5 || r.right > box.right + 0.5 || r.top < box.top - 0.5 ||
          r.bottom > box.bottom + 0.5)
        found.push('outside: ' + t.textContent);
    }
    for (let i = 0; i < rects.length; ++i)
      for (let j = i + 1; j < rects.length; ++j) {
        const a = rects[i][1], b = rects[j][1];
        if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
            b.top < a.bottom - 0.5)
          found.push(rects[i][0].textContent + ' / ' + rects[j][0].textContent);
      }
  }
  const out = document.createElement('pre');
  out.id = 'measured';
  out.textContent = document.querySelectorAll('svg').length + ' charts, ' + texts + ' texts, ' +
      found.length + ' overlaps' + found.map(f => '\n' + f).join('');
  document.body.append(out);
});
)js";

struct Measured {
  int charts = 0, texts = 0, overlaps = -1;
  std::string report;
};

Measured measure(const std::string& html_path, const std::string& dir) {
  std::string html = read_host_file_or_empty(html_path);
  const std::regex policy("<meta http-equiv=\"Content-Security-Policy\"[^>]*>");
  html = std::regex_replace(html, policy, "");
  html.replace(html.find("</body>"), 0, std::string("<script>") + kMeasure + "</script>");
  write_host_file(dir + "/measured.html", html);
  Chromium chromium;
  const browser::Run r =
      chromium.run(dir + "/measured.html", "--dump-dom", {"--window-size=1280,1000"});
  Measured m;
  m.report = html::inner_text(html::element_by_id(r.dom, "measured"));
  std::smatch s;
  if (std::regex_search(m.report, s, std::regex("^(\\d+) charts, (\\d+) texts, (\\d+) overlaps"))) {
    m.charts = std::stoi(s[1]);
    m.texts = std::stoi(s[2]);
    m.overlaps = std::stoi(s[3]);
  }
  return m;
}

TEST(PageOnTheLargestData, NoTextOfAChartRunsIntoAnother) {
  struct Case {
    const char* what;
    std::vector<bench::NamedFile> files;
    int charts;
  };
  // The market value data: 31 portfolios over 129 securities in all 17
  // category slots; the gain/loss data: 340 lots in 11 portfolios.
  for (const Case& c : {Case{"market value data", bench::worth_data_set(), 3},
                        Case{"gain/loss data", bench::gains_data_set(), 5}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    bench::write_files(dir.path(), c.files);
    const std::string html = export_page(dir.path(), dir / "out");
    const Measured m = measure(html, dir.path());
    EXPECT_EQ(m.charts, c.charts) << m.report;
    EXPECT_GT(m.texts, 40) << m.report;
    EXPECT_EQ(m.overlaps, 0) << m.report;

    const std::string page = read_host_file_or_empty(html);
    const Rows portfolios = html::table_rows(html::element_by_id(page, "portfolio-values"));
    EXPECT_EQ(portfolios.size(), c.files.size() - 2 + 1);  // each portfolio and the header
    // Every slot of the category table: no category, 15 named, "OTHER CATEG.".
    const Rows categories = html::table_rows(html::element_by_id(page, "by-category"));
    ASSERT_EQ(categories.size(), 1u + 17 + 1);
    EXPECT_EQ(categories[1][0], "NO CATEGORY");
    EXPECT_EQ(categories[17][0], "OTHER CATEG.");
  }
}

TEST(PageOnTheLargestData, GainsOfMoreThanElevenPortfoliosAreLeftToTheReportsLimit) {
  TempDir dir;
  bench::write_files(dir.path(), bench::worth_data_set());
  const std::string page = read_host_file_or_empty(export_page(dir.path(), dir / "out"));
  const std::string gains = html::inner_text(html::element_by_id(page, "gains"));
  EXPECT_NE(gains.find("More than 11 portfolios: the gain/loss report program takes at most 11."),
            std::string::npos)
      << gains;
  EXPECT_EQ(html::element_by_id(page, "gains-by-type"), "");
}

}  // namespace
}  // namespace qx::test
