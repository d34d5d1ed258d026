/*
 * Draws the device log as a zoomable chart of temperature, event marks and threshold lines, and
 * keeps it up to date while records arrive. A change in the log or in the limits starts a short
 * timer, or marks a hidden chart stale; refresh then builds a new model, and showChart puts it
 * into series that the constructor made once. Setting the axis ranges there, like a zoom or
 * scroll, makes the axes place their ticks again. Axis times are local milliseconds that read the
 * same as the device's clock, so the hover code converts them back before it looks up a record.
 */
#include "gui/LogChartView.h"

#include <QCategoryAxis>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/ServiceReport.h"
#include "app/TMain.h"

namespace kx5 {

namespace {

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

// The decimals a tick step needs: "%.1f" for 0.5, "%.0f" for 2.
QString TickFormat(double step) {
  const std::string label = TickLabel(step, step);
  const auto comma = label.find(',');
  // Only %1 is a place for arg to fill; the leading percent sign stays for the axis's printf-style
  // format. A label "0,5" has its comma at 1 and a size of 3, which gives one decimal.
  return QStringLiteral("%.%1f").arg(comma == std::string::npos ? 0 : label.size() - comma - 1);
}

// The axis shows local time; the device's clock reads as it is, whatever the zone.
qint64 AxisMsecs(std::int64_t deviceSeconds) {
  // Read as UTC to get the device's date and time, then taken as local time with the same digits.
  // Device second 0 becomes local midnight of 1 January 1970, which is -3600000 ms where the zone
  // is one hour ahead of UTC.
  const QDateTime asRead = QDateTime::fromSecsSinceEpoch(deviceSeconds, QTimeZone::utc());
  return QDateTime(asRead.date(), asRead.time()).toMSecsSinceEpoch();
}

// AxisMsecs for many times: the zone's offset is looked up once a day, and for
// each time only on a day when it changes. A full log costs 30 ms less so.
class AxisClock {
 public:
  qint64 operator()(std::int64_t deviceSeconds) {
    // Rounds down for times before 1970 as well: second -1 gives day -1, where plain division
    // would give day 0.
    const std::int64_t day = deviceSeconds >= 0 ? deviceSeconds / 86400 : (deviceSeconds - 86399) / 86400;
    if (day != day_) {
      day_ = day;
      // The shift from device to axis milliseconds, taken at the day's first and last second. If
      // the two differ, the zone's offset changes during that day and no single shift is right, so
      // shift_ stays empty and each time is converted by itself.
      const qint64 start = AxisMsecs(day * 86400) - day * 86400000;
      const qint64 end = AxisMsecs(day * 86400 + 86399) - (day * 86400 + 86399) * 1000;
      shift_ = start == end ? std::optional<qint64>(start) : std::nullopt;
    }
    return shift_ ? deviceSeconds * 1000 + *shift_ : AxisMsecs(deviceSeconds);
  }

 private:
  // No time divided by 86400 gives this day, so the first call looks the shift up.
  std::int64_t day_ = std::numeric_limits<std::int64_t>::min();
  std::optional<qint64> shift_;
};

// The inverse of AxisMsecs, to whole seconds: the local date and time are read again as if they
// were UTC.
std::int64_t DeviceSeconds(qreal axisMsecs) {
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(axisMsecs));
  return QDateTime(local.date(), local.time(), QTimeZone::utc()).toSecsSinceEpoch();
}

QString Trimmed(const std::string& line) { return QString::fromStdString(line).trimmed(); }

}  // namespace

LogChartView::LogChartView(QWidget* parent) : QChartView(parent), refresh_(new QTimer(this)) {
  auto* chart = new QChart;
  chart->setMargins(QMargins(0, 0, 0, 0));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  // The legend is the chart model's, wrapped under the plot (Qt's own keeps one row and cuts the names).
  chart->legend()->hide();
  legend_ = new QGraphicsTextItem(chart);
  QFont legendFont = legend_->font();
  legendFont.setPointSizeF(legendFont.pointSizeF() * 0.85);
  legend_->setFont(legendFont);
  chart->setLocalizeNumbers(true);  // "21,5", as the log writes it
  chart->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
  // The view hands back the default chart it made for itself; it is ours to delete.
  QChart* const made = this->chart();
  setChart(chart);
  delete made;
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::RectangleRubberBand);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(160);

  // The time axis marked at round times of the device's clock (whole hours, days ...) at every
  // zoom, as the report's: a date-time axis only divides its range into equal parts.
  time_ = new QCategoryAxis;
  time_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Zooming, scrolling and setRange all change the range and so arrive here; the labels need no
  // other call to follow them.
  connect(time_, &QValueAxis::rangeChanged, this, [this](qreal low, qreal high) { markTimes(low, high); });
  degrees_ = new QValueAxis;
  degrees_->setTitleText(QStringLiteral("°C"));
  // Ticks at round values at every zoom, as the model places them.
  degrees_->setTickType(QValueAxis::TicksDynamic);
  connect(degrees_, &QValueAxis::rangeChanged, this, [this](qreal low, qreal high) {
    const ChartTicks ticks = RoundTicks(low, high, 8);
    // With no tick in the range the former anchor, step and format stay.
    if (ticks.values.empty()) return;
    degrees_->setTickAnchor(ticks.values.front());
    degrees_->setTickInterval(ticks.step);
    degrees_->setLabelFormat(TickFormat(ticks.step));
  });
  chart->addAxis(time_, Qt::AlignBottom);
  chart->addAxis(degrees_, Qt::AlignLeft);

  line_ = new QLineSeries;
  line_->setPen(QPen(ToQColor(kChartTemperatureColor), 1.5));
  max_ = new QLineSeries;
  max_->setPen(QPen(ToQColor(kChartMaxColor), 1.5, Qt::DashLine));
  min_ = new QLineSeries;
  min_->setPen(QPen(ToQColor(kChartMinColor), 1.5, Qt::DashLine));
  for (QLineSeries* s : {line_, max_, min_}) {
    // A series must be in the chart before attachAxis can tie it to the axes, and the axes were
    // added above for the same reason.
    chart->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(degrees_);
  }
  connect(line_, &QLineSeries::hovered, this, [this](const QPointF& at, bool on) {
    if (on)
      showTip(at, nullptr);
    else
      tip_.clear();
  });
  // markersOf_, markers_ and kChartMarkerKinds share the index k: showChart fills the first two by
  // it and the hover handler looks its marker up by it.
  markersOf_.resize(std::size(kChartMarkerKinds));
  for (std::size_t k = 0; k < std::size(kChartMarkerKinds); ++k) {
    const ChartMarkerKind kind = kChartMarkerKinds[k];
    auto* s = new QScatterSeries;
    s->setName(QString::fromUtf8(MarkerName(kind)));
    s->setColor(ToQColor(MarkerColor(kind)));
    s->setBorderColor(ToQColor(MarkerColor(kind)));
    // Supply and battery events have no temperature: each sits in its own row along the foot.
    const ChartSymbol symbol = MarkerSymbol(kind);
    s->setMarkerShape(symbol == ChartSymbol::Triangle ? QScatterSeries::MarkerShapeTriangle
                      : symbol == ChartSymbol::Square ? QScatterSeries::MarkerShapeRectangle
                                                      : QScatterSeries::MarkerShapeCircle);
    s->setMarkerSize(symbol == ChartSymbol::Circle ? 9 : 7);
    chart->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(degrees_);
    connect(s, &QScatterSeries::hovered, this, [this, k](const QPointF& at, bool on) {
      if (!on) tip_.clear();
      if (!on || markersOf_[k].empty()) return;
      const std::int64_t t = DeviceSeconds(at.x());
      // The series reports only a position, so the record is found again by time within this kind;
      // of two equally near marks the earlier in the list wins.
      const auto nearest = std::min_element(
          markersOf_[k].begin(), markersOf_[k].end(),
          [t](auto* a, auto* b) { return std::llabs(a->time - t) < std::llabs(b->time - t); });
      showTip(at, *nearest);
    });
    markers_.push_back(s);
  }

  refresh_->setSingleShot(true);
  refresh_->setInterval(200);  // a download brings ten records a second: one redraw for several
  connect(refresh_, &QTimer::timeout, this, [this] { refresh(); });
  // Comes last, since it fills the series and sets the axes made above. Nothing is bound yet, so
  // refresh would draw nothing here.
  showChart(LogChart{});
}

// The log's observer and the limits' callback keep a pointer to this view, and main_ keeps one to
// the model: neither may go while the other can still use it.
void LogChartView::bind(TMain& main) {
  main_ = &main;
  main.log.lines.observe([this](LogView::Change, const LogView&) { scheduleRefresh(); });
  main.config.OnHeldTempLimits = [this] { scheduleRefresh(); };
  refresh();
}

void LogChartView::scheduleRefresh() {
  // Hidden behind the text tab, the chart waits until it is shown.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // A running timer is not started again. Records that keep coming therefore cannot put the redraw
  // off; they are gathered into one every 200 ms.
  if (!refresh_->isActive()) refresh_->start();
}

void LogChartView::showEvent(QShowEvent* event) {
  QChartView::showEvent(event);
  if (stale_) refresh();
}

void LogChartView::refresh() {
  stale_ = false;
  if (main_) showChart(WindowLogChart(*main_));
}

// Replaces the data of the existing series and sets both axes to the whole log, so a redraw also
// ends a zoom the user had made. The model is copied first, because the tips and the legend read
// chart_ long after this call.
void LogChartView::showChart(const LogChart& model) {
  chart_ = model;
  // Marker pointers into chart_, which stays as it is until the next show.
  for (auto& list : markersOf_) list.clear();
  AxisClock axis;
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(chart_.points.size()));
  for (const ChartPoint& p : chart_.points)
    points.append(QPointF(static_cast<qreal>(axis(p.time)), p.tenths / 10.0));
  line_->replace(points);

  const ChartRange range = ChartTemperatureRange(chart_);
  const double low = range.low / 10.0, high = range.high / 10.0;
  std::int64_t first = chart_.firstTime, last = chart_.lastTime;
  // A log without a time span, such as a single record, gets an hour on each side, as an axis
  // needs a range wider than zero.
  if (last <= first) {
    first -= 3600;
    last += 3600;
  }
  // A fiftieth of the span is left free at each end, but at least a minute: a day of 86400 s gets
  // 1728 s, and ten minutes get 60 s.
  const std::int64_t pad = std::max<std::int64_t>(60, (last - first) / 50);
  const qreal t0 = static_cast<qreal>(AxisMsecs(first - pad)), t1 = static_cast<qreal>(AxisMsecs(last + pad));

  std::vector<QList<QPointF>> marks(std::size(kChartMarkerKinds));
  for (const ChartMarker& m : chart_.markers) {
    // The kind's place in kChartMarkerKinds picks the series. Each kind a model uses must be in
    // that table, as the index is used below without a check.
    const auto k = static_cast<std::size_t>(
        std::find(std::begin(kChartMarkerKinds), std::end(kChartMarkerKinds), m.kind) -
        std::begin(kChartMarkerKinds));
    // The level is worked out in tenths of a degree, like the range, and divided for the axis: 215
    // is drawn at 21.5.
    marks[k].append(QPointF(static_cast<qreal>(axis(m.time)), MarkerLevel(m, range.low, range.high) / 10.0));
    markersOf_[k].push_back(&m);
  }
  for (std::size_t k = 0; k < marks.size(); ++k) markers_[k]->replace(marks[k]);

  // Each threshold is a line of two points across the padded range. These values are already in
  // degrees, so they are not divided by ten.
  if (chart_.thresholds) {
    max_->replace({QPointF(t0, chart_.thresholds->maxDegrees), QPointF(t1, chart_.thresholds->maxDegrees)});
    min_->replace({QPointF(t0, chart_.thresholds->minDegrees), QPointF(t1, chart_.thresholds->minDegrees)});
  } else {
    max_->clear();
    min_->clear();
  }
  // The names the legend gives, the thresholds' with where they come from.
  line_->setName(QString::fromStdString(ChartLegend(chart_).front().name));
  for (auto [series, max] : {std::pair{max_, true}, std::pair{min_, false}})
    series->setName(chart_.thresholds ? QString::fromStdString(ThresholdName(max, *chart_.thresholds))
                                      : QString());
  placeLegend();
  // The zoom is reset before the new ranges are set. The other way round, zoomReset would bring
  // back the range from before the user's zoom, that of the older data.
  chart()->zoomReset();
  time_->setRange(t0, t1);
  degrees_->setRange(low, high);
}

void LogChartView::markTimes(qreal low, qreal high) {
  // The old labels go first, because append ignores a label that is already there and a value not
  // above the last one.
  for (const QString& label : time_->categoriesLabels()) time_->remove(label);
  const std::int64_t first = DeviceSeconds(low), last = DeviceSeconds(high);
  const QFontMetricsF fm(time_->labelsFont());
  // Before the first layout the plot may have no width yet; 100 keeps the step calculation usable.
  const double plotWidth = std::max<qreal>(100, chart()->plotArea().width());
  const std::int64_t step = TimeTickStep(static_cast<double>(last - first), plotWidth,
                                         fm.horizontalAdvance(QStringLiteral("00-00 00:00")) * 1.4);
  const bool days = step >= 86400;
  AxisClock axis;
  // Starts at the first multiple of step not before the left edge: with a step of 3600, 3700 gives
  // 7200 and 3600 stays 3600. A negative remainder adds nothing, as division already rounded
  // towards zero, so -3700 gives -3600.
  for (std::int64_t t = (first / step + (first % step > 0)) * step; t <= last; t += step) {
    // A label is its category's name: each names its own time.
    const std::string text = days ? DayText(t).substr(5) : DayText(t).substr(5) + " " + ClockText(t);
    time_->append(QString::fromStdString(text), static_cast<qreal>(axis(t)));
  }
  // A category is a span that ends at its appended value; this lets the first one begin at the
  // left edge.
  time_->setStartValue(low);
}

void LogChartView::placeLegend() {
  QString html;
  for (const ChartLegendItem& item : ChartLegend(chart_)) {
    const char* symbol = item.symbol == ChartSymbol::Line         ? "\u2501\u2501"
                         : item.symbol == ChartSymbol::DashedLine ? "\u254D\u254D"
                         : item.symbol == ChartSymbol::Triangle   ? "\u25B2"
                         : item.symbol == ChartSymbol::Square     ? "\u25A0"
                                                                  : "\u25CF";
    // Each entry is kept unbroken, so lines wrap only between entries, and names are escaped
    // because the text is read as HTML.
    html +=
        QStringLiteral(
            "<span style=\"white-space:nowrap\"><span style=\"color:%1\">%2</span>&nbsp;%3</span> &nbsp; ")
            .arg(ToQColor(item.color).name(), QString::fromUtf8(symbol),
                 QString::fromStdString(item.name).toHtmlEscaped());
  }
  legend_->setHtml(html);
  // The width must be set before the height is measured, since it decides how many rows the legend
  // wraps into. That height then becomes the chart's bottom margin, which keeps the plot clear of
  // the legend.
  legend_->setTextWidth(std::max(100, width()));
  const qreal height = legend_->boundingRect().height();
  legend_->setPos(0, size().height() - height);
  chart()->setMargins(QMargins(0, 0, 0, static_cast<int>(std::ceil(height))));
}

void LogChartView::resizeEvent(QResizeEvent* event) {
  // The base class fits the chart to the new size first; the legend is then wrapped and placed
  // anew.
  QChartView::resizeEvent(event);
  placeLegend();
}

// Without a marker the log point nearest in time gives the text. The text is also kept in tip_,
// from which viewportEvent shows it again while the pointer rests.
void LogChartView::showTip(const QPointF& value, const ChartMarker* marker) {
  QString text;
  if (marker) {
    text = Trimmed(marker->line);
  } else if (const ChartPoint* p = NearestPoint(chart_, DeviceSeconds(value.x()))) {
    text = Trimmed(p->line);
  }
  tip_ = text;
  if (!text.isEmpty()) QToolTip::showText(QCursor::pos(), text, this);
}

bool LogChartView::viewportEvent(QEvent* event) {
  // While the pointer rests on a mark its line stays; it goes when the pointer leaves the mark.
  if (event->type() == QEvent::ToolTip && !tip_.isEmpty()) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip_, this);
    return true;
  }
  return QChartView::viewportEvent(event);
}

void LogChartView::zoomAround(QPointF at, double factor) {
  const QRectF area = chart()->plotArea();
  if (!area.contains(at)) at = area.center();
  QRectF r(0, 0, area.width() / factor, area.height() / factor);
  // Centred so that the point under `at` stays where it is. In a plot from 0 to 400 with `at` 100
  // and factor 1.25, the rectangle is 320 wide with its centre at 180, so it runs from 20 to 340,
  // and 100 is still a quarter of the way in. A factor below 1 makes the rectangle larger than the
  // plot, which zooms out.
  r.moveCenter(at + (area.center() - at) / factor);
  chart()->zoomIn(r);
}

void LogChartView::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() == 0) return QChartView::wheelEvent(event);
  // 1.25 and 0.8 are reciprocals, so a step in and a step out cancel.
  zoomAround(mapToScene(event->position().toPoint()), event->angleDelta().y() > 0 ? 1.25 : 0.8);
  event->accept();
}

void LogChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    panning_ = true;
    panFrom_ = event->pos();
    setCursor(Qt::ClosedHandCursor);
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void LogChartView::mouseMoveEvent(QMouseEvent* event) {
  if (panning_) {
    const QPoint d = event->pos() - panFrom_;
    // Moved on with each event, so that each scrolls only by the distance since the last.
    panFrom_ = event->pos();
    // scroll moves the visible range, so x is negated to make the chart follow the pointer. Screen
    // y grows downwards while temperature grows upwards, so y keeps its sign.
    chart()->scroll(-d.x(), d.y());
    event->accept();
    return;
  }
  QChartView::mouseMoveEvent(event);
}

void LogChartView::mouseReleaseEvent(QMouseEvent* event) {
  // The right button pans here; the view's own zoom-out on it would undo the pan.
  if (panning_ && (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)) {
    panning_ = false;
    unsetCursor();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void LogChartView::keyPressEvent(QKeyEvent* event) {
  const QRectF area = chart()->plotArea();
  switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so zooming in works without Shift too.
    case Qt::Key_Equal:
      zoomAround(area.center(), 1.25);
      break;
    case Qt::Key_Minus:
      zoomAround(area.center(), 0.8);
      break;
    case Qt::Key_Home:
    case Qt::Key_0:
      chart()->zoomReset();
      break;
    case Qt::Key_Left:
      chart()->scroll(-area.width() / 10, 0);
      break;
    case Qt::Key_Right:
      chart()->scroll(area.width() / 10, 0);
      break;
    case Qt::Key_Up:
      chart()->scroll(0, area.height() / 10);
      break;
    case Qt::Key_Down:
      chart()->scroll(0, -area.height() / 10);
      break;
    default:
      // Other keys return here, before the accept below, so the base class decides about them.
      return QChartView::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace kx5
