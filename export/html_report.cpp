/*
 * Builds one self-contained HTML page, with its style sheet and SVG charts inside, as a single
 * string. All figures are gathered first; then each section method appends its part to the same
 * string, in document order. The market values and the gains each carry their own ready flag, and
 * where it is off the section shows the reason in place of its tables. Names from the data files
 * are converted to UTF-8 and escaped on their way into the tables, while the charts are given
 * plain UTF-8 labels.
 */
#include "export/html_report.h"

#include <optional>
#include <vector>

#include "datafiles/catalog.h"
#include "export/export_format.h"
#include "export/page_text.h"
#include "export/report_page_figures.h"
#include "export/svg_chart.h"
#include "quotes/quote_table.h"

namespace qx::exporter {

// The digest in kPageStyleSource is that of these bytes: a change of the
// sheet needs its new digest (the page test names it), or browsers ignore it.
const std::string_view kPageStyle =
    ":root{color-scheme:light dark;--bg:#fff;--fg:#1b1b1b;--muted:#555b61;--rule:#b9bdc3;"
    "--grid:#dde0e4;--panel:#f3f4f6;--s1:#0072b2;--s2:#e69f00;--neg:#b34700;--mark:#ffe9a8;"
    "--mark-fg:#1b1b1b}\n"
    "@media (prefers-color-scheme:dark){:root{--bg:#15171a;--fg:#e8e8e8;--muted:#a4a9ae;"
    "--rule:#4a4f55;--grid:#2f3337;--panel:#202327;--s1:#56b4e9;--s2:#e69f00;--neg:#ff8f4d;"
    "--mark:#5a4600;--mark-fg:#fff}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0 auto;max-width:1260px;padding:20px 24px;background:var(--bg);"
    "color:var(--fg);font:15px/1.45 system-ui,sans-serif}\n"
    "h1{font-size:1.6em;margin:0 0 .2em}\n"
    "h2{font-size:1.3em;margin:1.4em 0 .6em;padding-bottom:.2em;"
    "border-bottom:1px solid var(--rule)}\n"
    "p{margin:.3em 0}\n"
    ".muted{color:var(--muted)}\n"
    ".refusal{background:var(--panel);border-left:4px solid var(--s2);padding:8px 12px}\n"
    "dl.headline{display:grid;grid-template-columns:repeat(auto-fit,minmax(180px,1fr));"
    "gap:12px;margin:1em 0}\n"
    "dl.headline div{background:var(--panel);border-radius:6px;padding:10px 14px}\n"
    "dt{color:var(--muted);font-size:.85em}\n"
    "dd{margin:0;font-size:1.35em;font-weight:600;font-variant-numeric:tabular-nums}\n"
    ".pair{display:flex;flex-wrap:wrap;gap:20px 32px;align-items:flex-start;margin:0 0 1.6em}\n"
    "figure{margin:0}\n"
    "figcaption,caption{font-weight:600;text-align:left;margin-bottom:.3em}\n"
    "svg.chart{display:block;max-width:100%;height:auto}\n"
    "svg text{font-family:monospace;font-size:12px;fill:var(--fg)}\n"
    "svg .scale{fill:var(--muted)}\n"
    "svg .grid{stroke:var(--grid)}\n"
    "svg .zero{stroke:var(--fg)}\n"
    ".s1{fill:var(--s1)}\n"
    ".s2{fill:var(--s2)}\n"
    "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:3px 8px;border-bottom:1px solid var(--grid)}\n"
    "thead th{text-align:right;vertical-align:bottom;font-size:.85em;"
    "border-bottom:2px solid var(--rule)}\n"
    "thead th:first-child{text-align:left}\n"
    "td{text-align:right;white-space:nowrap}\n"
    "tbody th{text-align:left;font-weight:400;white-space:nowrap}\n"
    "tfoot th,tfoot td{font-weight:600;border-top:2px solid var(--rule)}\n"
    "tfoot th{text-align:left}\n"
    "tr.group th{font-weight:600;padding-top:12px}\n"
    "td.note{text-align:left;color:var(--muted)}\n"
    ".neg{color:var(--neg)}\n"
    "td.mark{background:var(--mark);color:var(--mark-fg);font-weight:700}\n"
    "footer{margin-top:2em;font-size:.85em;color:var(--muted)}\n"
    "@media print{:root{--bg:#fff;--fg:#000;--muted:#444;--rule:#777;--grid:#ccc;"
    "--panel:#f0f0f0;--s1:#0072b2;--s2:#e69f00;--neg:#a33f00;--mark:#ffe9a8;--mark-fg:#000}"
    "body{max-width:none;padding:0;font-size:10pt}"
    "section+section{break-before:page}"
    "h2,figcaption,caption{break-after:avoid}"
    "figure,tr,dl.headline,.pair{break-inside:avoid}"
    "thead{display:table-header-group}"
    "*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n";

// Goes into the style-src of the page's policy, in the quoted form that a policy expects. The
// digest covers every byte between the style tags, so html() must not put so much as a line break
// around the sheet.
const std::string_view kPageStyleSource = "'sha256-sFZmYderBAOBCmoGhhwSUbZVJEgOqgswHHyR+oZfsYk='";

namespace {

using reports::PeriodLine;
using reports::SummaryLine;
using reports::TotalSet;

// --- cells --------------------------------------------------------------------------

// A figure's cell, in the negative color when it shows a minus sign.
std::string figure_cell(const std::string& text) {
  // Testing the printed text instead of the amount keeps color and sign in step: an amount whose
  // text has no minus sign is not colored. The text goes into the cell unescaped, so it has to be
  // a finished figure and not a name.
  const bool negative = !text.empty() && text[0] == '-';
  return (negative ? "<td class=\"neg\">" : "<td>") + text + "</td>";
}
std::string money_cell(double amount) { return figure_cell(money_figure(amount)); }
// A figure that may not be computed: an empty cell then.
std::string cell_of(const std::optional<double>& v, std::string (*text)(double)) {
  return v ? figure_cell(text(*v)) : "<td></td>";
}
std::string row_header(const std::string& escaped) {
  return "<th scope=\"row\">" + escaped + "</th>";
}
std::string column_headers(std::initializer_list<std::string_view> names) {
  std::string s = "<thead><tr>";
  // The names are not escaped here, so they have to be literals without markup characters.
  for (const std::string_view n : names) s += "<th scope=\"col\">" + std::string(n) + "</th>";
  return s + "</tr></thead>";
}
// Unlike row_header, this escapes its text itself. Callers pass the plain reason; escaping it
// beforehand would make the entities visible on the page.
std::string refusal(const std::string& why) {
  return "<p class=\"refusal\">" + html_escape(why) + "</p>";
}

// "GROWTH", "GROWTH and INCOME", "GROWTH, INCOME and EMPTY".
std::string name_list(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name is the one with i + 1 == size. Of three names, the second gets a comma before
    // it and the third "and"; a single name gets neither.
    if (i > 0) s += i + 1 == names.size() ? " and " : ", ";
    s += html_text(names[i]);
  }
  return s;
}

// --- the parts of the page ----------------------------------------------------------------

class Page {
 public:
  Page(const PageFigures& f, DateSerial today) : f_(f), today_(today) {}

  std::string html() {
    std::string out;
    // Only a starting capacity, which saves repeated regrowth; a longer page still fits, as the
    // string grows.
    out.reserve(64 * 1024);
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The policy has to stand ahead of the style element, because a policy in a meta element
    // governs only what follows it. It blocks everything except the one sheet that matches the
    // digest, so a script, an image or an inline style attribute added to the page later would
    // have no effect in the browser.
    out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src ";
    out += kPageStyleSource;
    out += "; base-uri 'none'; form-action 'none'\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "<meta name=\"color-scheme\" content=\"light dark\">\n";
    out += "<title>QX3 portfolios as of " + html_escape(report_date()) + "</title>\n<style>";
    out += kPageStyle;
    out += "</style>\n</head>\n<body>\n";
    header(out);
    allocation(out);
    portfolios(out);
    gains(out);
    holdings(out);
    // The day here is the one the caller passed in, whereas the title and the header show the
    // as-of date of the figures; the two come from different sources.
    out += "<footer>Made by qxexport on " + html_escape(book().date_text(today_)) +
           " from the data files of QX3. The figures are those of the market value report "
           "program (QXWORTH3) and the gain/loss report program (QXGAINS3) for the same files "
           "and setup; a figure they cannot compute is left blank.</footer>\n";
    out += "</body>\n</html>\n";
    return out;
  }

 private:
  const reports::WorthData& worth() const { return f_.worth.data; }
  const reports::WorthFigures& worth_figures() const { return f_.worth.figures; }
  const reports::GainsBook& book() const { return f_.gains.book; }

  // Drops the first six characters of the as-of text. substr throws when the text is shorter than
  // that, and the title and header call this whether or not the figures are ready, so as_of has to
  // be filled even for a refused report.
  std::string report_date() const { return worth().as_of.substr(6); }

  void header(std::string& out) {
    out += "<header>\n<h1>Portfolios at a glance</h1>\n<p id=\"scope\">";
    const auto& names = f_.portfolios;
    // The empty list is tested first, since either of the other sentences would have no names to
    // show.
    if (names.empty())
      out += "The portfolio list holds no portfolios.";
    else if (f_.none_tagged)
      out += "All portfolios of the list, as none is tagged for reports: " + name_list(names) + ".";
    else
      out += std::string(names.size() == 1 ? "Portfolio " : "Combined portfolios ") +
             name_list(names) + ", tagged for reports.";
    out += "</p>\n<p id=\"dates\">As of " + html_escape(report_date()) + "; beginning report date ";
    out += book().dates.has_from() ? html_escape(book().from_text) : std::string("not set");
    out += ".</p>\n<p class=\"muted\">Security types: ";
    // A flag decides about the comma because type 1 may itself be skipped; testing t == 1 would
    // then start the list with a comma.
    bool first = true;
    for (int t = 1; t <= 15; ++t) {
      // Types count from 1 and their letters from 0. A '~' in a type's place keeps it off this
      // line.
      if (worth().basis.type_letters[static_cast<size_t>(t - 1)] == '~') continue;
      out += (first ? "" : ", ") + html_text(security_type_name(t));
      first = false;
    }
    out += ".</p>\n";
    for (const std::string& name : f_.missing_files)
      out += "<p class=\"muted\">" + html_text(name) +
             ".POR is not in the data directory: that portfolio holds nothing here.</p>\n";

    out += "<dl class=\"headline\" id=\"headline\">";
    const bool ready = f_.worth.ready;
    const SummaryLine total = reports::grand_total_line(worth_figures());
    const auto item = [&](std::string_view name, const std::string& value) {
      // When the figures are not ready, every value is blanked but the boxes stay, so the headline
      // keeps its layout and the refusal below it gives the reason. The total line is worked out
      // in either case and simply not shown.
      out += "<div><dt>" + std::string(name) + "</dt><dd>" + (ready ? value : "") + "</dd></div>";
    };
    item("Market value", money_figure(total.sums.market_value));
    item("Cost", money_figure(total.sums.cost));
    item("Gain or loss", money_figure(total.sums.market_value - total.sums.cost));
    item("Annual income", money_figure(total.sums.income));
    const auto yield = reports::summary_yield(total);
    // The percent sign is added only to a yield that exists; otherwise the box would show a lone
    // "%".
    item("Yield", yield ? hundredths_figure(*yield) + "%" : "");
    out += "</dl>\n";
    if (!ready) out += refusal(f_.worth.refusal) + "\n";
    out += "</header>\n";
  }

  // A chart and the table of its figures side by side.
  static void pair(std::string& out, std::string_view caption, const std::string& svg,
                   const std::string& table) {
    // Joins finished pieces without escaping: the chart and the table are already markup, and the
    // caption has to be a literal without markup characters.
    out += "<div class=\"pair\"><figure><figcaption>" + std::string(caption) + "</figcaption>" +
           svg + "</figure>\n" + table + "</div>\n";
  }

  std::string allocation_table(std::string_view id, std::string_view caption,
                               std::string_view first, const std::vector<SummaryLine>& lines,
                               const SummaryLine& total) {
    std::string t =
        "<table id=\"" + std::string(id) + "\"><caption>" + std::string(caption) + "</caption>";
    t += column_headers({first, "Market value", "% of total", "% yield", "Beta"});
    // The body rows and the total row share this layout, so the footer cannot drift from the
    // columns above it. The order has to match the headers, and a ratio that cannot be computed
    // still yields an empty cell, which keeps the later columns in place.
    const auto row = [&](const SummaryLine& l) {
      return row_header(html_text(l.label)) + money_cell(l.sums.market_value) +
             cell_of(reports::summary_percent_of_total(l), hundredths_figure) +
             cell_of(reports::summary_yield(l), hundredths_figure) +
             cell_of(reports::summary_beta(l), hundredths_figure);
    };
    t += "<tbody>";
    for (const SummaryLine& l : lines) t += "<tr>" + row(l) + "</tr>";
    t += "</tbody><tfoot><tr>" + row(total) + "</tr></tfoot></table>";
    return t;
  }

  static std::string value_chart(std::string_view id, std::string_view title,
                                 const std::vector<SummaryLine>& lines) {
    std::vector<ChartRow> rows;
    // The labels are code page 437 as stored and are converted here, while the table of the same
    // lines uses html_text. Each row carries one value because the chart has one series.
    for (const SummaryLine& l : lines) rows.push_back({utf8_text(l.label), {l.sums.market_value}});
    return bar_chart_svg(id, title, {{"Market value", "s1"}}, rows);
  }

  void allocation(std::string& out) {
    out += "<section id=\"allocation\">\n<h2>Allocation</h2>\n";
    if (!f_.worth.ready) {
      out += refusal(f_.worth.refusal) + "</section>\n";
      return;
    }
    const auto& fig = worth_figures();
    // Computed once and given to both the chart and the table, so that the two show the same lines
    // in the same order.
    const auto types = reports::type_lines(fig);
    pair(out, "Market value by security type",
         value_chart("chart-type", "Market value by security type", types),
         allocation_table("by-type", "By security type", "Type", types,
                          reports::grand_total_line(fig)));
    const auto categories = reports::category_lines(fig, /*screen=*/false);
    // The footer takes the total of the categories, not the grand total, because this table covers
    // only stocks and funds.
    const std::string table =
        allocation_table("by-category", "Stocks and funds by category", "Category", categories,
                         reports::category_total_line(fig));
    // Without categories only the chart gives way to a sentence; the table still appears, with an
    // empty body and its total.
    if (categories.empty())
      out += "<div class=\"pair\"><p class=\"muted\">No common stock or mutual funds.</p>" + table +
             "</div>\n";
    else
      pair(out, "Stocks and funds: market value by category",
           value_chart("chart-category", "Stocks and funds: market value by category", categories),
           table);
    out += "</section>\n";
  }

  void portfolios(std::string& out) {
    out += "<section id=\"portfolios\">\n<h2>Portfolios: market value and cost</h2>\n";
    if (f_.by_portfolio.empty()) {
      out += refusal("No portfolios.") + "</section>\n";
      return;
    }
    std::vector<ChartRow> rows;
    std::string t = "<table id=\"portfolio-values\"><caption>Each portfolio alone</caption>";
    t += column_headers({"Portfolio", "Market value", "Cost", "Gain or loss"}) + "<tbody>";
    // The table row and the chart row of a portfolio are added in the same pass, so the two lists
    // stay in step.
    for (const PortfolioWorth& p : f_.by_portfolio) {
      t += "<tr>" + row_header(html_text(p.name));
      if (p.worth.ready) {
        const SummaryLine g = reports::grand_total_line(p.worth.figures);
        t += money_cell(g.sums.market_value) + money_cell(g.sums.cost) +
             money_cell(g.sums.market_value - g.sums.cost);
        rows.push_back({utf8_text(p.name), {g.sums.market_value, g.sums.cost}});
      } else {
        // The reason spans the three figure columns, so the row is as wide as the others.
        t += "<td class=\"note\" colspan=\"3\">" + html_escape(p.worth.refusal) + "</td>";
        // A refused portfolio keeps its place in the chart, with no value for either series. Zeros
        // would claim that it was worth nothing.
        rows.push_back({utf8_text(p.name), {std::nullopt, std::nullopt}});
      }
      t += "</tr>";
    }
    t += "</tbody></table>";
    pair(out, "Market value and cost of each portfolio",
         bar_chart_svg("chart-portfolios", "Market value and cost of each portfolio",
                       {{"Market value", "s1"}, {"Cost", "s2"}}, rows),
         t);
    out += "</section>\n";
  }

  std::string gains_table(std::string_view id, std::string_view caption, std::string_view first,
                          const std::vector<std::pair<std::string, PeriodLine>>& lines,
                          const PeriodLine& total) {
    std::string t =
        "<table id=\"" + std::string(id) + "\"><caption>" + std::string(caption) + "</caption>";
    t += column_headers({first, "Beginning value", "Realized", "Unrealized", "% of beginning"});
    // These labels are already UTF-8, so they are only escaped. html_text, which allocation_table
    // uses for labels as stored, would treat their bytes as code page 437 and garble accented
    // letters. The total line goes through the same layout as the body.
    const auto row = [](const std::string& label, const PeriodLine& l) {
      return row_header(html_escape(label)) + money_cell(l.beginning) + money_cell(l.realized) +
             money_cell(l.unrealized) + cell_of(l.percent, hundredths_figure);
    };
    t += "<tbody>";
    for (const auto& [label, l] : lines) t += "<tr>" + row(label, l) + "</tr>";
    t += "</tbody><tfoot><tr>" + row("GRAND TOTALS", total) + "</tr></tfoot></table>";
    return t;
  }

  static std::string gains_chart(std::string_view id, std::string_view title,
                                 const std::vector<std::pair<std::string, PeriodLine>>& lines) {
    std::vector<ChartRow> rows;
    // The label is passed on unchanged, as gains() has already converted it. The two values follow
    // the order of the series, realized before unrealized.
    for (const auto& [label, l] : lines) rows.push_back({label, {l.realized, l.unrealized}});
    return bar_chart_svg(id, title, {{"Realized", "s1"}, {"Unrealized", "s2"}}, rows);
  }

  void gains(std::string& out) {
    out += "<section id=\"gains\">\n<h2>Gains and losses";
    // Decided before the ready flag is looked at, so even a refused section names its period.
    // Without a beginning date the heading names none.
    if (book().dates.has_from())
      out +=
          " from " + html_escape(book().from_text) + " through " + html_escape(book().through_text);
    out += "</h2>\n";
    if (!f_.gains.ready) {
      out += refusal(f_.gains.refusal) + "</section>\n";
      return;
    }
    const reports::GainsTotals& totals = book().totals;
    // Taken from the overall totals and not added up from the rows, so rows that are left out
    // below do not change it. Both tables end with this same line.
    const PeriodLine total = reports::period_line(totals.overall, false);
    std::vector<std::pair<std::string, PeriodLine>> by_portfolio, by_type;
    const auto& names = book().data.basis.portfolios;
    // Portfolio k has its totals at index k but its name at k - 1: the first name goes with
    // by_portfolio[1]. The second limit stops the loop when more names are listed than the totals
    // provide for, and names beyond it get no row.
    for (size_t k = 1; k <= names.size() && k <= reports::kGainsMaxPortfolios; ++k)
      by_portfolio.emplace_back(utf8_text(names[k - 1]),
                                reports::period_line(totals.by_portfolio[k], false));
    // Ends at 13, although the header runs through 15 types. A type that period_line_written turns
    // down gets no row, so the table and its chart may be shorter than that.
    for (int t = 1; t <= 13; ++t) {
      const TotalSet& s = totals.by_type[static_cast<size_t>(t)];
      if (reports::period_line_written(s))
        by_type.emplace_back(utf8_text(security_type_name(t)), reports::period_line(s, t <= 3));
    }
    pair(out, "Realized and unrealized gain or loss by portfolio",
         gains_chart("chart-gains-portfolio", "Realized and unrealized gain or loss by portfolio",
                     by_portfolio),
         gains_table("gains-by-portfolio", "By portfolio", "Portfolio", by_portfolio, total));
    pair(out, "Realized and unrealized gain or loss by security type",
         gains_chart("chart-gains-type", "Realized and unrealized gain or loss by security type",
                     by_type),
         gains_table("gains-by-type", "By security type", "Type", by_type, total));
    out += "</section>\n";
  }

  void holdings(std::string& out) {
    out += "<section id=\"holdings\">\n<h2>Holdings</h2>\n";
    if (!f_.worth.ready) {
      out += refusal(f_.worth.refusal) + "</section>\n";
      return;
    }
    out +=
        "<p class=\"muted\">A highlighted price has reached its buy target (at or below it) "
        "or its sell target (at or above it), as on the quote screen.</p>\n";
    out += "<table id=\"holdings-table\">";
    out += column_headers({"Security", "Symbol", "Shares", "Price", "Market value", "Cost",
                           "Gain or loss", "% ann. apprec.", "% yield", "Target reached"});
    out += "<tbody>";
    // Starts at a value below 0 so that a first security of type 0 opens a group as well.
    int type = -1;
    for (const reports::Security& s : worth().securities) {
      // A heading is written whenever the type differs from that of the row before. One heading
      // per type therefore depends on the securities being ordered by type; a type that came back
      // later would get a second heading.
      if (s.type() != type) {
        type = s.type();
        // A type outside 0 to 15 is named as type 0, which keeps the lookup within those numbers.
        // The variable itself keeps the real type, so the comparison with the next row still
        // holds.
        out += "<tr class=\"group\"><th colspan=\"10\" scope=\"rowgroup\">" +
               html_text(security_type_name(type >= 0 && type <= 15 ? type : 0)) + "</th></tr>";
      }
      out += "<tr>";
      const std::string symbol = html_text(s.symbol());
      // A security that is not in the catalog is shown by its symbol with a note. The symbol is
      // already escaped, so it must not pass through html_text again.
      out += row_header(s.in_catalog ? html_text(s.name) : symbol + " (not in the catalog)");
      out += "<td class=\"note\">" + symbol + "</td>";
      // Types from 4 up are shown with shares and a price; for the lower ones both cells stay
      // empty and the market value is given alone. Every branch below writes exactly one cell,
      // which keeps the row at the ten columns of the header and of the group heading's colspan.
      const bool holding = s.type() >= 4;
      out += holding ? figure_cell(shares_figure(s.shares)) : "<td></td>";
      // A price of 0 or less counts as missing. A type 5 security with price 0 gets an empty price
      // cell here and the word "missing" in the market value column, instead of an amount that
      // looks real.
      out += holding && s.price > 0 ? target_price_cell(s) : "<td></td>";
      if (holding && s.price <= 0)
        out += "<td class=\"neg\">missing</td>";
      else
        out += money_cell(s.market_value);
      out += money_cell(s.cost) + money_cell(s.market_value - s.cost);
      out += cell_of(reports::detail_appreciation(s), tenths_figure);
      out += cell_of(reports::detail_yield(s), tenths_figure);
      out += "<td class=\"note\">" + target_text(s) + "</td></tr>";
    }
    out += "</tbody></table>\n</section>\n";
  }

  // Copies the price and both targets into a quote entry and leaves the decision to
  // price_emphasis, so the page has no rule of its own that could come to differ from the quote
  // table's.
  static quotes::Emphasis emphasis(const reports::Security& s) {
    quotes::QuoteEntry e;
    e.current = s.price;
    e.buy = s.buy_target;
    e.sell = s.sell_target;
    return quotes::price_emphasis(e);
  }
  static std::string target_price_cell(const reports::Security& s) {
    const std::string p = price_figure(s.price);
    // No color for negative figures is needed here: holdings() calls this only for a price above
    // 0.
    return emphasis(s).current ? "<td class=\"mark\">" + p + "</td>" : "<td>" + p + "</td>";
  }
  static std::string target_text(const reports::Security& s) {
    // The table shows no price for these types, so a target text would have nothing to refer to.
    if (s.type() < 4) return "";
    const quotes::Emphasis m = emphasis(s);
    // The two flags are tested independently, so both targets can be listed, joined by a
    // semicolon. If neither is set the text stays empty, and so does the cell.
    std::string t;
    if (m.buy) t = "buy at " + price_figure(s.buy_target) + " or below";
    if (m.sell)
      t += std::string(t.empty() ? "" : "; ") + "sell at " + price_figure(s.sell_target) +
           " or above";
    return t;
  }

  // A reference and not a copy: the figures have to stay alive until html() has returned, and a
  // Page kept any longer would dangle.
  const PageFigures& f_;
  DateSerial today_;
};

}  // namespace

std::string report_page(const DataDirectory& data, SetupRecord setup, DateSerial today) {
  // Held in a named local because Page only refers to it. Passing the result of the call straight
  // into a Page that is kept for a later statement would leave it pointing at a destroyed object.
  const PageFigures figures = gather_page_figures(data, setup, today);
  return Page(figures, today).html();
}

}  // namespace qx::exporter
