/*
 * Draws the records and event marks of a LogChart with Qt Charts and handles zooming, panning and
 * hover tips. After bind(), a change in the log or in a threshold goes to scheduleRefresh(), which
 * starts a short timer or, while the view is hidden, leaves the work to showEvent(); both ways end
 * in refresh() and showChart(). showChart() keeps its own copy of the model in chart_, because
 * hovering later looks up records there. Times reach the axis through AxisMsecs() or AxisClock and
 * come back through DeviceSeconds(). Marker kinds, their series and their pointer lists share one
 * index, the position in kKinds.
 */
#include "gui/LogChartView.h"

#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <limits>
#include <optional>

#include "app/ServiceReport.h"
#include "app/TMain.h"

namespace kx5 {

namespace {

// The names and colours below follow this order, and so do markers_ and markersOf_, so a new kind
// needs an entry at the same place in all three tables. showChart() uses the position found here
// as an index, so every kind the model holds must be listed.
constexpr ChartMarkerKind kKinds[] = {ChartMarkerKind::HighAlarm,     ChartMarkerKind::LowAlarm,
                                      ChartMarkerKind::BackToNormal,  ChartMarkerKind::PowerLost,
                                      ChartMarkerKind::PowerBack,     ChartMarkerKind::BatteryLow,
                                      ChartMarkerKind::BatteryCharged};
const char* const kKindNames[] = {"Alarm wysoka", "Alarm niska",         "Powrót do normy",   "Brak 230V",
                                  "Powrót 230V",  "Bateria rozładowana", "Bateria naładowana"};
// The log's colours of the kinds, for the legend before any marker came.
const QColor kKindColors[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 0),
                              QColor(0, 128, 0), QColor(255, 0, 0), QColor(0, 128, 0)};

// The axis shows local time; the device's clock reads as it is, whatever the zone.
qint64 AxisMsecs(std::int64_t deviceSeconds) {
  // Reads the seconds as UTC to get the device's date and clock time, then takes that same date
  // and time as local. One hour ahead of UTC, 43200 (12:00) becomes 39600000 ms, which the axis
  // labels 12:00 again.
  const QDateTime asRead = QDateTime::fromSecsSinceEpoch(deviceSeconds, QTimeZone::utc());
  return QDateTime(asRead.date(), asRead.time()).toMSecsSinceEpoch();
}

// AxisMsecs for many times: the zone's offset is looked up once a day, and for
// each time only on a day when it changes. A full log costs 30 ms less so.
class AxisClock {
 public:
  qint64 operator()(std::int64_t deviceSeconds) {
    // Rounds down for times before 1970 too, where plain division would round towards zero: -1
    // gives (-1 - 86399) / 86400 = -1, the day before day 0.
    const std::int64_t day = deviceSeconds >= 0 ? deviceSeconds / 86400 : (deviceSeconds - 86399) / 86400;
    if (day != day_) {
      day_ = day;
      // The shift is what must be added to the device's milliseconds to get the axis value,
      // measured at the first and last second of the day. If both agree, as with -3600000 one hour
      // ahead of UTC, it serves the whole day; if not, shift_ stays empty and each time of that
      // day is converted singly.
      const qint64 start = AxisMsecs(day * 86400) - day * 86400000;
      const qint64 end = AxisMsecs(day * 86400 + 86399) - (day * 86400 + 86399) * 1000;
      shift_ = start == end ? std::optional<qint64>(start) : std::nullopt;
    }
    return shift_ ? deviceSeconds * 1000 + *shift_ : AxisMsecs(deviceSeconds);
  }

 private:
  // No time divided by 86400 gives this value, so the first call looks up its day.
  std::int64_t day_ = std::numeric_limits<std::int64_t>::min();
  std::optional<qint64> shift_;
};

// The way back from AxisMsecs(): the local date and time are taken as if they were UTC, so one
// hour ahead of UTC 39600000 ms gives 43200 again.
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
  // No room for a legend beside the log's buttons: the colours are the log's, and hovering names each mark.
  chart->legend()->hide();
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

  time_ = new QDateTimeAxis;
  time_->setFormat(QStringLiteral("MM-dd hh:mm"));
  time_->setTickCount(4);
  degrees_ = new QValueAxis;
  degrees_->setLabelFormat(QStringLiteral("%.1f"));
  degrees_->setTitleText(QStringLiteral("°C"));
  chart->addAxis(time_, Qt::AlignBottom);
  chart->addAxis(degrees_, Qt::AlignLeft);

  line_ = new QLineSeries;
  line_->setName(QStringLiteral("Temperatura"));
  line_->setPen(QPen(QColor(40, 40, 40), 1.5));
  max_ = new QLineSeries;
  max_->setName(QStringLiteral("MAX"));
  max_->setPen(QPen(QColor(255, 0, 0), 1.5, Qt::DashLine));
  min_ = new QLineSeries;
  min_->setName(QStringLiteral("MIN"));
  min_->setPen(QPen(QColor(0, 0, 255), 1.5, Qt::DashLine));
  // A series must be in the chart before an axis can be attached to it, and the axes were added
  // above for the same reason. The chart owns them all from then on; the members are plain
  // pointers.
  for (QLineSeries* s : {line_, max_, min_}) {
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
  // Sized once here, since the hover handlers below and showChart() index it by kind.
  markersOf_.resize(std::size(kKinds));
  for (std::size_t k = 0; k < std::size(kKinds); ++k) {
    auto* s = new QScatterSeries;
    s->setName(QString::fromUtf8(kKindNames[k]));
    s->setMarkerSize(9);
    s->setColor(kKindColors[k]);
    s->setBorderColor(kKindColors[k]);
    // Supply and battery events have no temperature: they sit along the foot of the chart.
    if (kKinds[k] == ChartMarkerKind::PowerLost || kKinds[k] == ChartMarkerKind::PowerBack)
      s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    if (kKinds[k] == ChartMarkerKind::BatteryLow || kKinds[k] == ChartMarkerKind::BatteryCharged) {
      s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
      s->setMarkerSize(6);
    }
    chart->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(degrees_);
    connect(s, &QScatterSeries::hovered, this, [this, k](const QPointF& at, bool on) {
      if (!on) tip_.clear();
      if (!on || markersOf_[k].empty()) return;
      const std::int64_t t = DeviceSeconds(at.x());
      // The series reports a position, not an index, so the marker is found again by its time. Of
      // several markers equally near, the first in the model's order wins.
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
  // Gives the axes a usable range before bind(): an empty chart still shows a temperature scale.
  showChart(LogChart{});
}

void LogChartView::bind(TMain& main) {
  main_ = &main;
  main.log.lines.observe([this](LogView::Change, const LogView&) { scheduleRefresh(); });
  // The thresholds are edit fields of the window, so typing a new limit redraws the MAX and MIN
  // lines just as a new record does.
  for (Control* threshold : {&main.config.Edit_T1Max, &main.config.Edit_T1Min})
    threshold->observe([this](const Control&) { scheduleRefresh(); });
  refresh();
}

void LogChartView::scheduleRefresh() {
  // Hidden behind the text tab, the chart waits until it is shown.
  if (!isVisible()) {
    stale_ = true;
    return;
  }
  // A running timer is left alone. Restarting it with each record would put the redraw off for as
  // long as records keep coming less than 200 ms apart.
  if (!refresh_->isActive()) refresh_->start();
}

void LogChartView::showEvent(QShowEvent* event) {
  QChartView::showEvent(event);
  if (stale_) refresh();
}

// Builds the whole model anew from the window instead of adding to the old one. Before bind()
// there is no window, and the chart stays as it is.
void LogChartView::refresh() {
  stale_ = false;
  if (main_) showChart(WindowLogChart(*main_));
}

void LogChartView::showChart(const LogChart& model) {
  chart_ = model;
  // Marker pointers into chart_, which stays as it is until the next show.
  for (auto& list : markersOf_) list.clear();
  AxisClock axis;
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(chart_.points.size()));
  for (const ChartPoint& p : chart_.points)
    points.append(QPointF(static_cast<qreal>(axis(p.time)), p.tenths / 10.0));
  // Swaps all points in one call, so the series reports one change instead of one per record.
  line_->replace(points);

  const double spanLow = chart_.empty() ? 0.0 : chart_.lowTenths / 10.0;
  const double spanHigh = chart_.empty() ? 30.0 : chart_.highTenths / 10.0;
  // The margin is 8 % of the span but at least one degree, which also keeps a flat line off the
  // edges. From 20.0 to 25.0, 8 % is 0.4, so 1.0 is used and the range is 19 to 26; the empty
  // chart's 0 to 30 gets 2.4 on each side.
  const double margin = std::max(1.0, (spanHigh - spanLow) * 0.08);
  const double low = spanLow - margin, high = spanHigh + margin;
  std::int64_t first = chart_.firstTime, last = chart_.lastTime;
  // A single record, or none, has no width in time, so an hour is added on each side to keep the
  // axis range from being empty.
  if (last <= first) {
    first -= 3600;
    last += 3600;
  }
  // A fiftieth of the span, at least a minute: a log of one day (86400 s) gets 1728 s on each
  // side. The threshold lines run over this padded range, from edge to edge.
  const std::int64_t pad = std::max<std::int64_t>(60, (last - first) / 50);
  const qreal t0 = static_cast<qreal>(AxisMsecs(first - pad)), t1 = static_cast<qreal>(AxisMsecs(last + pad));

  std::vector<QList<QPointF>> marks(std::size(kKinds));
  for (const ChartMarker& m : chart_.markers) {
    const auto k = static_cast<std::size_t>(std::find(std::begin(kKinds), std::end(kKinds), m.kind) -
                                            std::begin(kKinds));
    // A marker without a temperature goes a third of the margin above the lower limit, below the
    // lowest reading: with low 19 and margin 1 it sits at 19.35.
    const double y = m.tenths ? *m.tenths / 10.0 : low + margin * 0.35;
    marks[k].append(QPointF(static_cast<qreal>(axis(m.time)), y));
    // Points into chart_.markers, not into the caller's model, so the pointer stays good until
    // chart_ is assigned again.
    markersOf_[k].push_back(&m);
    markers_[k]->setColor(QColor(m.color.r, m.color.g, m.color.b));
  }
  // Kinds without markers get an empty list, which removes the marks of the previous chart.
  for (std::size_t k = 0; k < marks.size(); ++k) markers_[k]->replace(marks[k]);

  if (chart_.thresholds) {
    max_->replace({QPointF(t0, chart_.thresholds->maxDegrees), QPointF(t1, chart_.thresholds->maxDegrees)});
    min_->replace({QPointF(t0, chart_.thresholds->minDegrees), QPointF(t1, chart_.thresholds->minDegrees)});
  } else {
    max_->clear();
    min_->clear();
  }
  max_->setName(chart_.thresholds ? QStringLiteral("MAX %1").arg(chart_.thresholds->maxDegrees)
                                  : QStringLiteral("MAX"));
  min_->setName(chart_.thresholds ? QStringLiteral("MIN %1").arg(chart_.thresholds->minDegrees)
                                  : QStringLiteral("MIN"));
  // The zoom must be dropped before the new ranges are set; done afterwards, the reset would bring
  // back the ranges from before the zoom.
  chart()->zoomReset();
  time_->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t0)),
                  QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(t1)));
  degrees_->setRange(low, high);
  degrees_->applyNiceNumbers();
}

// Without a marker, the pointer is on the temperature line, perhaps between two records, and the
// record nearest in time supplies the text. The text is kept in tip_ so that viewportEvent() can
// show it again.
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

// Keeps the point under `at` in place while the rest grows or shrinks. In an area from 0 to 400
// with `at` 300 and factor 1.25, the cut-out is 320 wide with its centre at 300 - 100 / 1.25 =
// 220, so it spans 60 to 380; 300 lies three quarters along it, as before. A factor below 1 makes
// the cut-out larger than the area, which zooms out.
void LogChartView::zoomAround(QPointF at, double factor) {
  const QRectF area = chart()->plotArea();
  if (!area.contains(at)) at = area.center();
  QRectF r(0, 0, area.width() / factor, area.height() / factor);
  r.moveCenter(at + (area.center() - at) / factor);
  chart()->zoomIn(r);
}

void LogChartView::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() == 0) return QChartView::wheelEvent(event);
  // 0.8 is 1 / 1.25, so a step out undoes a step in.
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
    panFrom_ = event->pos();
    // The chart must follow the hand: scroll() moves the visible window, so x is negated, while y
    // already runs the other way on screen. panFrom_ moves along with each event, so d is the step
    // since the last one.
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
      // Keys not handled here go to the base class and skip the accept() below.
      return QChartView::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace kx5
