/*
 * Places text, tables and the chart on A4 pages with one cursor that moves down, measuring text
 * through the caller's TextMetrics. The two Compose functions each feed a fresh Composer, whose
 * drawing methods ask Ensure for room, add items to the last page and advance the cursor. Finish
 * must come last: it adds the footers and gives the pages away. WriteServiceReportPdf composes
 * with the PDF's own metrics, so that widths match the fonts written, and passes the pages on.
 */
#include "services/ReportPages.h"

#include <algorithm>

#include "pdf/PdfPages.h"

namespace kx5 {

namespace {

// Points per millimetre, at 72 points to the inch: a 15 mm margin is about 42.5 points.
constexpr double kMm = 72 / 25.4;
constexpr double kLeft = 15 * kMm, kRight = 15 * kMm, kTop = 15 * kMm, kBottom = 12 * kMm;
constexpr double kFooterSize = 7;
constexpr Color kFooterColor = Rgb(96, 96, 96);
constexpr Color kHeaderFill = Rgb(230, 230, 230);
constexpr Color kCellFrame = Rgb(160, 160, 160);

// Lays a document out top to bottom, page after page; the footers come last, once the number
// of pages is known.
class Composer {
 public:
  explicit Composer(const TextMetrics& metrics) : metrics_(metrics) { NewPage(); }

  double Width() const { return kA4Width - kLeft - kRight; }
  double TextWidth(PageFont font, double size, const std::string& text) const {
    return metrics_.width(font, size, text);
  }

  // Starts a new page unless what follows fits on this one (or the page is still empty).
  void Ensure(double height) {
    // Without the y_ > kTop test a block taller than a page would leave an empty page behind it;
    // as it is, such a block starts at the top and runs past the foot.
    if (y_ > kTop && y_ + height > Bottom()) NewPage();
  }
  // Moves the cursor without checking for room; the next Ensure starts the new page if the gap
  // went too far.
  void Gap(double h) { y_ += h; }
  double Y() const { return y_; }

  // `size` is the distance from the cursor to the baseline, and the line takes 1.25 of it: at size
  // 8 the baseline lies 8 points down and the cursor moves 10.
  void Text(const std::string& text, PageFont font, double size, Color color = clBlack, double x = 0) {
    const double h = size * 1.25;
    Ensure(h);
    Run(kLeft + x, y_ + size, font, size, color, text);
    y_ += h;
  }

  // A paragraph wrapped at blanks to the text width; a word wider than that stands alone.
  void Paragraph(const std::string& text, PageFont font, double size, Color color = clBlack) {
    std::string line;
    std::size_t at = 0;
    // The <= lets the last word through: "ab cd" gives words at 0 and 3, then `at` becomes 6, past
    // the size of 5. An empty text passes once and still takes up one line.
    while (at <= text.size()) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      const std::string word = text.substr(at, end - at);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A line is written out only when it already holds something, so an overlong word is not
      // preceded by a blank line.
      if (!line.empty() && TextWidth(font, size, candidate) > Width()) {
        Text(line, font, size, color);
        line = word;
      } else {
        line = candidate;
      }
      at = end + 1;
    }
    Text(line, font, size, color);
  }

  // The heading itself moves the cursor 6 + 16.25 + 5 = 27.25 points, but it reserves 32.5 + 12 +
  // 32.5 = 77 when keepWith is 0; the surplus is room for the start of what follows.
  void Heading(const std::string& text, double keepWith = 0) {
    constexpr double size = 13;
    const double h = size * 1.25;
    // A heading never stands alone at the foot of a page.
    Ensure(h * 2 + 12 + std::max(keepWith, h * 2));
    y_ += 6;
    Text(text, PageFont::SansBold, size);
    Line({kLeft, y_ + 1}, {kLeft + Width(), y_ + 1}, 1);
    y_ += 5;
  }

  void Table(const ReportTable& t) {
    constexpr double size = 9;
    const double pad = size * 0.45, rowH = size * 1.6;
    // The longest of the header and the rows sets the count, so rows may be short: their missing
    // cells are drawn as empty frames. With no columns nothing is drawn, not even the title.
    std::size_t columns = t.header.size();
    for (const auto& row : t.rows) columns = std::max(columns, row.size());
    if (columns == 0) return;
    const bool labelled = t.header.empty();  // the first column names the rows
    // Used for measuring and for drawing alike; if the two differed, bold labels would not fit the
    // widths worked out for them.
    const auto font = [&](bool header, std::size_t c) {
      return header || (labelled && c == 0) ? PageFont::SansBold : PageFont::Sans;
    };
    std::vector<double> widths(columns, size * 1.5);
    for (std::size_t c = 0; c < t.header.size(); ++c)
      widths[c] = std::max(widths[c], TextWidth(PageFont::SansBold, size, t.header[c]) + 2 * pad);
    for (const auto& row : t.rows)
      for (std::size_t c = 0; c < row.size(); ++c)
        widths[c] = std::max(widths[c], TextWidth(font(false, c), size, row[c].text) + 2 * pad);
    double total = 0;
    for (double w : widths) total += w;
    // A table that is too wide shrinks in proportion: 600 points into 500 turns a 120 point column
    // into 100, and Fitted then cuts the texts. A narrower table is not stretched.
    if (total > Width())
      for (double& w : widths) w *= Width() / total;

    // With a title, a header and five rows this is 14.4 + 6 * 14.4 = 100.8 points.
    const double titleH = t.title.empty() ? 0 : size * 1.6;
    // A table that fits on a page is not split.
    const double whole = titleH + rowH * static_cast<double>(t.rows.size() + (t.header.empty() ? 0 : 1));
    // A table taller than a page needs only its title and two rows here; it then breaks between
    // rows, and the header is not repeated.
    Ensure(whole <= Bottom() - kTop ? whole : titleH + rowH * 2);
    if (!t.title.empty()) {
      Run(kLeft, y_ + size * 1.2, PageFont::SansBold, size, clBlack, t.title);
      y_ += titleH;
    }
    // Asks for room row by row, which is what splits a long table. The text's baseline is 7.2 +
    // 3.15 = 10.35 points below the row's top.
    const auto row = [&](const std::vector<ReportCell>& cells, bool header) {
      Ensure(rowH);
      double x = kLeft;
      for (std::size_t c = 0; c < columns; ++c) {
        PageRect cell{x, y_, widths[c], rowH, false, true, clBlack, kCellFrame, 0.5};
        if (header) {
          cell.filled = true;
          cell.fill = kHeaderFill;
        } else if (c < cells.size() && cells[c].fill) {
          cell.filled = true;
          cell.fill = *cells[c].fill;
        }
        page().items.emplace_back(cell);
        if (c < cells.size())
          Run(x + pad, y_ + rowH / 2 + size * 0.35, font(header, c), size, clBlack,
              Fitted(cells[c].text, font(header, c), size, widths[c] - 2 * pad));
        x += widths[c];
      }
      y_ += rowH;
    };
    if (!t.header.empty()) row(std::vector<ReportCell>(t.header.begin(), t.header.end()), true);
    for (const auto& r : t.rows) row(r, false);
    y_ += size;
  }

  void Chart(const LogChart& chart, double height) {
    // Must come before page() is called below: a new page may move the storage of pages_ and leave
    // an earlier reference dangling.
    Ensure(height);
    DrawLogChart(chart, metrics_, page(), {kLeft, y_, Width(), height}, 9);
    y_ += height + 8;
  }

  // Closes every page with its footer: the title, the date and "strona N z M".
  std::vector<Page> Finish(const std::string& footer) {
    // Counted before the loop, which adds no pages, so "z M" is the same on each page. The text is
    // measured to end at the right margin.
    const std::size_t count = pages_.size();
    for (std::size_t i = 0; i < count; ++i) {
      const std::string text = footer + ", strona " + std::to_string(i + 1) + " z " + std::to_string(count);
      const double w = TextWidth(PageFont::Sans, kFooterSize, text);
      pages_[i].addText(PagePoint{kA4Width - kRight - w, kA4Height - kBottom}, PageFont::Sans, kFooterSize,
                        kFooterColor, text);
    }
    // A member is not moved by a plain return. Afterwards pages_ no longer holds the pages, so the
    // composer must not be used again.
    return std::move(pages_);
  }

 private:
  // Stops the body 14 points above the footer's baseline.
  double Bottom() const { return kA4Height - kBottom - kFooterSize * 2; }
  Page& page() { return pages_.back(); }
  void NewPage() {
    pages_.push_back(Page{kA4Width, kA4Height, {}});
    y_ = kTop;
  }
  void Run(double x, double baseline, PageFont font, double size, Color color, std::string text) {
    page().addText(PagePoint{x, baseline}, font, size, color, std::move(text));
  }
  void Line(PagePoint from, PagePoint to, double width) {
    page().items.emplace_back(std::in_place_type<PageLine>, PageLine{from, to, width, clBlack, false});
  }
  // The text cut to `width` with "…" when it is wider (a character is never split).
  std::string Fitted(const std::string& text, PageFont font, double size, double width) const {
    // Subtracting the padding from the column width again can round to slightly less than the
    // measured text; the 0.01 keeps such a text from being cut.
    if (TextWidth(font, size, text) <= width + 0.01) return text;  // measured to fit: stays whole
    std::string cut = text;
    // Takes off one character per turn until the rest fits with "…". For "ż", bytes C5 BC, the
    // inner loop drops BC and the next line C5. If nothing fits, "…" alone is returned.
    while (!cut.empty()) {
      // The last character: its continuation bytes, then its first byte.
      while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
      if (!cut.empty()) cut.pop_back();
      if (TextWidth(font, size, cut + "…") <= width) break;
    }
    return cut + "…";
  }

  // Only a reference: the metrics must outlive the composer.
  const TextMetrics& metrics_;
  std::vector<Page> pages_;
  double y_ = 0;
};

constexpr double kLogSize = 8;

// Each line asks for its own room, so a long log flows over as many pages as it needs.
void LogLines(Composer& c, const std::vector<TextLine>& lines) {
  for (const TextLine& line : lines) c.Text(line.text, PageFont::Mono, kLogSize, line.color);
}

}  // namespace

std::vector<Page> ComposeServiceReport(const ServiceReport& report, const TextMetrics& metrics) {
  Composer c(metrics);
  c.Text(report.title, PageFont::SansBold, 16);
  c.Text("Data raportu: " + report.date, PageFont::Sans, 10);
  if (!report.logNote.empty()) {
    // The first page says that the log is not the whole history, not only the log's end.
    c.Paragraph(report.logNote, PageFont::SansBold, 10, clRed);
    c.Paragraph("Raport nie obejmuje całej historii zdarzeń.", PageFont::SansBold, 10, clRed);
  }
  c.Gap(6);
  for (const ReportSection& s : report.sections) {
    c.Heading(s.heading);
    for (const ReportTable& t : s.tables) c.Table(t);
  }
  const double chartHeight = c.Width() * 0.62;
  // Heading reserves 44.5 points besides the chart's height and uses 27.25, so Chart finds its
  // room on the same page and is not parted from its heading.
  c.Heading(kReportChartHeading, report.chart.empty() ? 0 : chartHeight);
  if (report.chart.empty())
    c.Text("Brak zdarzeń z temperaturą", PageFont::Sans, 9);
  else
    c.Chart(report.chart, chartHeight);
  c.Heading(kReportLogHeading);
  if (report.log.empty())
    c.Text("Rejestr nie został pobrany", PageFont::Sans, 9);
  else
    LogLines(c, report.log);
  return c.Finish(report.title + ", " + report.date);
}

// The title appears only in the footer. With no lines the result is still one page, opened by the
// constructor.
std::vector<Page> ComposeLogPages(const std::string& title, const std::vector<TextLine>& lines,
                                  const TextMetrics& metrics) {
  Composer c(metrics);
  LogLines(c, lines);
  return c.Finish(title);
}

bool WriteServiceReportPdf(const ServiceReport& report, const std::string& file, std::string& why) {
  // The temporary metrics live until the end of this full expression, which covers the whole
  // composing.
  return pdf::WritePagesPdf(ComposeServiceReport(report, pdf::PdfTextMetrics{}), file, why);
}

}  // namespace kx5
