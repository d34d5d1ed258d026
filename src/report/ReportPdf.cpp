/*
 * Paints a service report as an A4 PDF in memory, then writes it to disk in one step. Document
 * lays the report out from top to bottom: title, date, sections with tables, chart and log, each
 * drawn at the running height y_, which then moves down. Before drawing, a block asks Ensure for
 * room, which may close the page with its footer and start the next. PaintLogChart stands apart
 * from this layout and takes its sizes from the painter's current font, so it can draw into a
 * given area of another device too.
 */
#include "report/ReportPdf.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "platform/AtomicFile.h"

namespace kx5 {

namespace {

constexpr int kDpi = 300;
constexpr char kSans[] = "DejaVu Sans";
constexpr char kMono[] = "DejaVu Sans Mono";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The system colours carry their usual shades: paper has no theme.
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

QFont Font(const char* family, double points, bool bold = false) {
  QFont f(QString::fromLatin1(family));
  f.setPointSizeF(points);
  f.setBold(bold);
  // This compares addresses, not letters, so a caller must pass kMono itself to get the monospace
  // hint.
  f.setStyleHint(family == kMono ? QFont::Monospace : QFont::SansSerif);
  // No ligatures: "fi" stays two letters for search and copy (Polish needs no shaping).
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

// Times are shown in UTC, so the same log prints the same hours whatever the computer's time zone.
QString TimeText(std::int64_t seconds, const char* format) {
  return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(QString::fromLatin1(format));
}

// Lays the report out top to bottom, page after page.
class Document {
 public:
  Document(QPdfWriter& writer, const ServiceReport& report)
      : writer_(writer), painter_(&writer), report_(report) {
    // The viewport is the area inside the margins, in the writer's dots. Font metrics are taken
    // for the writer, not the screen, so heights come out in the same dots.
    area_ = QRectF(QPointF(0, 0), QSizeF(painter_.viewport().size()));
    // The footer's line under the body.
    footer_ = QFontMetricsF(Font(kSans, 7), &writer_).height() * 1.8;
  }

  void Run() {
    painter_.setFont(Font(kSans, 16, true));
    Text(Q(report_.title));
    painter_.setFont(Font(kSans, 10));
    Text(QStringLiteral("Data raportu: ") + Q(report_.date));
    if (!report_.logNote.empty()) {
      painter_.setFont(Font(kSans, 10, true));
      painter_.setPen(Qt::red);
      Text(Q(report_.logNote));
      Text(QStringLiteral("Raport nie obejmuje całej historii zdarzeń."));
      painter_.setPen(Qt::black);
    }
    y_ += Gap();
    for (const ReportSection& s : report_.sections) {
      Heading(Q(s.heading));
      for (const ReportTable& t : s.tables) Table(t);
    }
    // The chart's height goes along so that heading and chart share a page: when Chart asks for
    // that height, Ensure finds the room already there. Without a chart one line of text follows,
    // and the heading's own reserve is enough.
    Heading(QString::fromUtf8(kReportChartHeading), report_.chart.empty() ? 0 : ChartHeight());
    Chart();
    Heading(QString::fromUtf8(kReportLogHeading));
    Log();
    // NewPage draws the footer only on the page it leaves, so the last page gets its own here,
    // before the painter ends.
    Footer();
    painter_.end();
  }

 private:
  double Gap() const { return QFontMetricsF(Font(kSans, 10), &writer_).height() * 0.6; }
  double Bottom() const { return area_.height() - footer_; }

  void NewPage() {
    Footer();
    writer_.newPage();
    y_ = 0;
  }
  // A block that would cross Bottom moves to a new page, unless y_ is 0: a block taller than the
  // page then starts at the top instead of leaving an empty page behind.
  void Ensure(double height) {
    if (y_ > 0 && y_ + height > Bottom()) NewPage();
  }
  // Runs in the middle of other drawing whenever Ensure breaks a page, so font and pen are put
  // back as they were. The number grows with each call, so a page must get exactly one footer.
  void Footer() {
    const QFont keep = painter_.font();
    const QPen pen = painter_.pen();
    painter_.setFont(Font(kSans, 7));
    painter_.setPen(Qt::darkGray);
    painter_.drawText(QRectF(0, Bottom(), area_.width(), footer_), Qt::AlignRight | Qt::AlignBottom,
                      Q(report_.title) + QStringLiteral(", ") + Q(report_.date) +
                          QStringLiteral(", strona ") + QString::number(++page_));
    painter_.setFont(keep);
    painter_.setPen(pen);
  }

  void Text(const QString& text) {
    const double h = QFontMetricsF(painter_.font(), &writer_).height();
    Ensure(h);
    painter_.drawText(QRectF(0, y_, area_.width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
    y_ += h;
  }

  // `keepWith`: the height of what must follow on the same page.
  void Heading(const QString& text, double keepWith = 0) {
    painter_.setFont(Font(kSans, 13, true));
    const double h = QFontMetricsF(painter_.font(), &writer_).height();
    // A heading never stands alone at the foot of a page.
    Ensure(h * 2 + Gap() * 2 + std::max(keepWith, h * 2));
    y_ += Gap();
    Text(text);
    painter_.setPen(QPen(Qt::black, 2));
    painter_.drawLine(QPointF(0, y_), QPointF(area_.width(), y_));
    y_ += Gap() / 2;
  }

  void Table(const ReportTable& t) {
    const QFont body = Font(kSans, 9), bold = Font(kSans, 9, true);
    const QFontMetricsF fm(body, &writer_), fmBold(bold, &writer_);
    const double pad = fm.averageCharWidth() * 0.8, rowH = fm.height() * 1.35;
    std::size_t columns = t.header.size();
    for (const auto& row : t.rows) columns = std::max(columns, row.size());
    if (columns == 0) return;
    std::vector<double> widths(columns, fm.averageCharWidth() * 3);
    const bool labelled = t.header.empty();  // the first column names the rows
    for (std::size_t c = 0; c < t.header.size(); ++c)
      widths[c] = std::max(widths[c], fmBold.horizontalAdvance(Q(t.header[c])) + 2 * pad);
    for (const auto& row : t.rows)
      for (std::size_t c = 0; c < row.size(); ++c)
        widths[c] = std::max(widths[c],
                             (labelled && c == 0 ? fmBold : fm).horizontalAdvance(Q(row[c].text)) + 2 * pad);
    double total = 0;
    for (double w : widths) total += w;
    // Columns too wide for the page shrink in proportion: 1800 and 1200 on a width of 2000 become
    // 1200 and 800. Texts that no longer fit are cut with an ellipsis when drawn.
    if (total > area_.width())
      for (double& w : widths) w *= area_.width() / total;

    const double titleH = t.title.empty() ? 0 : fmBold.height() * 1.3;
    // A table that fits on a page is not split.
    const double whole = titleH + rowH * static_cast<double>(t.rows.size() + (t.header.empty() ? 0 : 1));
    // A table longer than a page starts where its title and two rows fit, and drawRow then breaks
    // it between rows. The header row is drawn once, not again on later pages.
    Ensure(whole <= Bottom() ? whole : titleH + rowH * 2);
    if (!t.title.empty()) {
      painter_.setFont(bold);
      painter_.setPen(Qt::black);
      painter_.drawText(QRectF(0, y_, area_.width(), titleH), Qt::AlignLeft | Qt::AlignVCenter, Q(t.title));
      y_ += titleH;
    }
    const auto drawRow = [&](const std::vector<ReportCell>& cells, bool header) {
      Ensure(rowH);
      double x = 0;
      for (std::size_t c = 0; c < columns; ++c) {
        const QRectF cell(x, y_, widths[c], rowH);
        // Fill first, then frame, then text: in another order the fill would cover the other two.
        if (header)
          painter_.fillRect(cell, QColor(230, 230, 230));
        else if (c < cells.size() && cells[c].fill)
          painter_.fillRect(cell, ToQColor(*cells[c].fill));
        painter_.setPen(QPen(Qt::gray, 1));
        painter_.drawRect(cell);
        if (c < cells.size()) {
          painter_.setPen(Qt::black);
          painter_.setFont(header || (labelled && c == 0) ? bold : body);
          // elidedText measures a little wider than horizontalAdvance: a text measured to fit stays whole.
          const QString text = painter_.fontMetrics().elidedText(
              Q(cells[c].text), Qt::ElideRight, cell.width() - 2 * pad + fm.averageCharWidth());
          painter_.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        x += widths[c];
      }
      y_ += rowH;
    };
    if (!t.header.empty()) drawRow(std::vector<ReportCell>(t.header.begin(), t.header.end()), true);
    for (const auto& row : t.rows) drawRow(row, false);
    y_ += Gap();
  }

  void Chart() {
    painter_.setFont(Font(kSans, 9));
    painter_.setPen(Qt::black);
    if (report_.chart.empty()) {
      Text(QStringLiteral("Brak zdarzeń z temperaturą"));
      return;
    }
    const double h = ChartHeight();
    Ensure(h);
    PaintLogChart(painter_, QRectF(0, y_, area_.width(), h), report_.chart);
    y_ += h + Gap();
  }

  double ChartHeight() const { return area_.width() * 0.62; }

  void Log() {
    painter_.setFont(Font(kMono, 8));
    if (report_.log.empty()) {
      painter_.setPen(Qt::black);
      Text(QStringLiteral("Rejestr nie został pobrany"));
      return;
    }
    for (const TextLine& line : report_.log) {
      painter_.setPen(ToQColor(line.color));
      Text(Q(line.text));
    }
  }

  QPdfWriter& writer_;
  QPainter painter_;
  const ServiceReport& report_;
  QRectF area_;
  double footer_ = 0;
  double y_ = 0;
  int page_ = 0;
};

}  // namespace

// Draws with the painter's current font, so a caller picks the font before the call. Line widths,
// markers and margins follow from its height; save and restore give the painter back as it was.
void PaintLogChart(QPainter& p, const QRectF& area, const LogChart& chart) {
  p.save();
  const QFontMetricsF fm(p.font(), p.device());
  const double lineW = std::max(1.0, fm.height() / 12);
  // Room for the temperature labels on the left and the time labels and legend below.
  const QRectF plot = area.adjusted(fm.horizontalAdvance(QStringLiteral("-128,0")) + fm.height(),
                                    fm.height() * 0.5, -fm.height(), -fm.height() * 5.6);
  double t0 = static_cast<double>(chart.firstTime), t1 = static_cast<double>(chart.lastTime);
  // A log with a single moment has no span, and X would divide by zero. An hour on each side makes
  // it 7200 s, to which the padding adds 144 s at each end.
  if (t1 <= t0) {
    t0 -= 3600;
    t1 += 3600;
  }
  // The first and last markers whole inside the frame.
  const double tPad = (t1 - t0) * 0.02;
  t0 -= tPad;
  t1 += tPad;
  // This axis runs in tenths of a degree, as the chart's points do; tick labels and thresholds are
  // in degrees and are multiplied by 10 before they reach Y.
  const ChartRange range = ChartTemperatureRange(chart);
  const double v0 = range.low, v1 = range.high;
  const auto X = [&](double t) { return plot.left() + (t - t0) / (t1 - t0) * plot.width(); };
  const auto Y = [&](double v) { return plot.bottom() - (v - v0) / (v1 - v0) * plot.height(); };

  // Grid and labels.
  p.setPen(QPen(QColor(220, 220, 220), lineW));
  const ChartTicks ticks = RoundTicks(v0 / 10, v1 / 10, 8);
  for (double degrees : ticks.values) {
    const double v = degrees * 10;
    p.setPen(QPen(QColor(220, 220, 220), lineW));
    p.drawLine(QPointF(plot.left(), Y(v)), QPointF(plot.right(), Y(v)));
    p.setPen(Qt::black);
    p.drawText(QRectF(area.left(), Y(v) - fm.height() / 2, plot.left() - area.left() - fm.height() * 0.3,
                      fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, Q(TickLabel(degrees, ticks.step)));
  }
  // Seconds, in rising order: the loop takes the first step whose labels fit side by side. A day
  // with its padding is 89856 s; in a plot five labels wide, 3 hours would need room for 8.3
  // labels, so 6 hours with 4.2 is chosen. When none fits, the longest step stays.
  const double steps[] = {60,         300,        900,         1800,       3600,      3 * 3600,
                          6 * 3600,   12 * 3600,  86400,       2 * 86400,  7 * 86400, 14 * 86400,
                          30 * 86400, 91 * 86400, 182 * 86400, 365 * 86400};
  const double labelW = fm.horizontalAdvance(QStringLiteral("2025-11-14 09:00")) * 1.3;
  double tStep = steps[std::size(steps) - 1];
  for (double s : steps)
    if ((t1 - t0) / s * labelW <= plot.width()) {
      tStep = s;
      break;
    }
  // Starts at the first multiple of the step inside the plot, counted from the epoch: t0 = 1000
  // with a step of 300 gives 1200. Day lines therefore fall on midnight UTC, as TimeText prints
  // them.
  for (double t = std::ceil(t0 / tStep) * tStep; t <= t1; t += tStep) {
    p.setPen(QPen(QColor(220, 220, 220), lineW));
    p.drawLine(QPointF(X(t), plot.top()), QPointF(X(t), plot.bottom()));
    p.setPen(Qt::black);
    const auto at = static_cast<std::int64_t>(t);
    p.drawText(QRectF(X(t) - labelW / 2, plot.bottom() + fm.height() * 0.2, labelW, fm.height() * 2),
               Qt::AlignHCenter | Qt::AlignTop, TimeText(at, "yyyy-MM-dd\nhh:mm"));
  }
  p.setPen(QPen(Qt::black, lineW));
  p.drawRect(plot);
  // Whatever of the thresholds, curve and markers lies outside the range must not run over the
  // labels. The clip goes off again before the legend, which stands below the plot.
  p.setClipRect(plot);

  // Thresholds.
  if (chart.thresholds) {
    for (bool max : {true, false}) {
      p.setPen(QPen(ToQColor(max ? kChartMaxColor : kChartMinColor), lineW * 1.5, Qt::DashLine));
      const double y = Y((max ? chart.thresholds->maxDegrees : chart.thresholds->minDegrees) * 10.0);
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
      p.drawText(QRectF(plot.left() + fm.height() * 0.3, y - fm.height(), plot.width(), fm.height()),
                 Qt::AlignLeft | Qt::AlignBottom, Q(ThresholdName(max, *chart.thresholds)));
    }
  }
  // The temperature.
  QPolygonF line;
  line.reserve(static_cast<qsizetype>(chart.points.size()));
  for (const ChartPoint& pt : chart.points) line << QPointF(X(static_cast<double>(pt.time)), Y(pt.tenths));
  p.setPen(QPen(ToQColor(kChartTemperatureColor), lineW * 1.2));
  p.drawPolyline(line);
  // Markers: the alarms where their temperature is, supply and battery events in rows along the foot.
  const double r = fm.height() * 0.3;
  // Shared by markers and legend. It draws with the pen and brush the painter holds, so the caller
  // sets the colour first.
  const auto symbol = [&](ChartSymbol shape, const QPointF& at) {
    switch (shape) {
      case ChartSymbol::Circle:
        p.drawEllipse(at, r, r);
        break;
      case ChartSymbol::Triangle:
        p.drawPolygon(
            QPolygonF{{at.x(), at.y() - r * 1.2}, {at.x() + r, at.y() + r}, {at.x() - r, at.y() + r}});
        break;
      case ChartSymbol::Square:
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
      case ChartSymbol::Line:
      case ChartSymbol::DashedLine:
        // The stroke is 3r long, from r left to 2r right of the point. The legend passes lx + r,
        // so it covers lx to lx + 3r and ends before the name at 3.5r.
        p.drawLine(QPointF(at.x() - r, at.y()), QPointF(at.x() + r * 2, at.y()));
        break;
    }
  };
  for (const ChartMarker& m : chart.markers) {
    const QColor c = ToQColor(m.color);
    p.setPen(QPen(c, lineW));
    p.setBrush(c);
    symbol(MarkerSymbol(m.kind), QPointF(X(static_cast<double>(m.time)), Y(MarkerLevel(m, v0, v1))));
  }
  p.setClipping(false);
  p.setBrush(Qt::NoBrush);

  // Legend.
  double ly = plot.bottom() + fm.height() * 2.6;
  // The time labels end 2.2 line heights below the frame and the legend starts at 2.6; a second
  // row stands at 3.9, within the 5.6 kept free.
  double lx = plot.left();
  for (const ChartLegendItem& item : ChartLegend(chart)) {
    const QString text = Q(item.name);
    const QColor c = ToQColor(item.color);
    p.setPen(QPen(c, lineW * (item.symbol == ChartSymbol::DashedLine ? 1.5 : 1),
                  item.symbol == ChartSymbol::DashedLine ? Qt::DashLine : Qt::SolidLine));
    p.setBrush(c);
    if (lx + r * 3.5 + fm.horizontalAdvance(text) > area.right()) {
      lx = plot.left();
      ly += fm.height() * 1.3;
    }
    symbol(item.symbol, QPointF(lx + r, ly + fm.height() / 2));
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    const double w = fm.horizontalAdvance(text);
    p.drawText(QRectF(lx + r * 3.5, ly, w + 2, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    lx += r * 3.5 + w + fm.height();
  }
  p.restore();
}

QByteArray ServiceReportPdf(const ServiceReport& report) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setTitle(Q(report.title));
    writer.setCreator(QStringLiteral("KX-5 Konfig"));
    // Layout and resolution are set before Document, whose constructor reads the page size. A4
    // less these margins is 180 by 270 mm, about 2126 by 3189 dots at 300 dpi.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    Document(writer, report).Run();
  }
  return bytes;
}

bool WriteServiceReportPdf(const ServiceReport& report, const std::string& file, std::string& why) {
  // The PDF is complete in memory before the file is touched, so the painting itself cannot leave
  // half a file.
  const QByteArray pdf = ServiceReportPdf(report);
  return WriteFileAtomically(file, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())),
                             &why);
}

}  // namespace kx5
