#pragma once
// The event log as a temperature chart (Qt Charts): mirrors the chart model of
// the window's downloaded records and thresholds. Wheel and rubber band zoom,
// right or middle drag pans, hovering a point shows its record's line; the
// keyboard zooms with + and -, pans with the arrows and resets with Home or 0.
#include <QChartView>
#include <QPointer>
#include <vector>

#include "eventlog/LogChart.h"

class QLineSeries;
class QScatterSeries;
class QCategoryAxis;
class QValueAxis;
class QTimer;
class QGraphicsTextItem;

namespace kx5 {

class TMain;

class LogChartView : public QChartView {
 public:
  explicit LogChartView(QWidget* parent = nullptr);
  // Follows the window's log and thresholds from now on; the window must outlive the view.
  void bind(TMain& main);
  // Shows a chart: fills the series and sets the axes to show all of it.
  void showChart(const LogChart& model);
  const LogChart& shown() const { return chart_; }
  QLineSeries* temperatureSeries() const { return line_; }

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The view's tool-tip event would hide the mark's line (no item of the scene has a tip).
  bool viewportEvent(QEvent* event) override;

 private:
  void scheduleRefresh();
  void placeLegend();
  void markTimes(qreal low, qreal high);
  void refresh();
  void zoomAround(QPointF at, double factor);
  void showTip(const QPointF& value, const ChartMarker* marker);

  TMain* main_ = nullptr;
  QTimer* refresh_;
  bool stale_ = false;
  LogChart chart_;
  QLineSeries* line_;
  QLineSeries *max_, *min_;
  std::vector<QScatterSeries*> markers_;                    // one per marker kind
  std::vector<std::vector<const ChartMarker*>> markersOf_;  // the model's markers of each series
  QCategoryAxis* time_;
  QValueAxis* degrees_;
  QGraphicsTextItem* legend_;
  bool panning_ = false;
  QPoint panFrom_;
  QString tip_;  // the line of the mark under the pointer; empty when it is on none
};

}  // namespace kx5
