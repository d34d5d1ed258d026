#pragma once
// The event log as a temperature chart: the points of the records that carry a
// temperature, the thresholds as lines, and the alarm, supply and battery
// events as markers in their log colours. A chart view or a report only draws
// what this holds.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eventlog/EventRecord.h"
#include "platform/Color.h"
#include "platform/Page.h"

namespace kx5 {

// Seconds since 1970-01-01 00:00 of the device's own clock, read as if it were
// UTC: the device keeps local time and says nothing of its offset. A month
// outside 1 to 12 counts as the nearest one; a day, hour, minute or second out
// of range runs on into the next, so that every record has a place in time.
std::int64_t EventTime(const EventRecord& record);

struct ChartPoint {
  std::int64_t time = 0;
  int tenths = 0;    // tenths of a degree Celsius
  std::string line;  // the record's line as the log shows it
};

enum class ChartMarkerKind {
  HighAlarm,
  LowAlarm,
  BackToNormal,
  PowerLost,
  PowerBack,
  BatteryLow,
  BatteryCharged
};

struct ChartMarker {
  ChartMarkerKind kind;
  std::int64_t time = 0;
  std::optional<int> tenths;  // the alarms carry their temperature; supply and battery events none
  Color color;                // the line's colour in the log
  std::string line;
};

// Where the thresholds come from: what the device holds (read or written) or the file opened.
enum class ThresholdSource : std::uint8_t { Device, File };

// Whole degrees, as the thresholds are set.
struct ChartThresholds {
  int minDegrees = 0, maxDegrees = 0;
  ThresholdSource source = ThresholdSource::Device;
};

// A threshold byte of the configuration (whole degrees + 128) in degrees.
int ThresholdDegrees(std::uint8_t stored);

struct LogChart {
  std::vector<ChartPoint> points;    // in time order; records of equal time in log order
  std::vector<ChartMarker> markers;  // in time order as well
  std::optional<ChartThresholds> thresholds;
  // The span of the points and markers (0 and 0 when there are none), and the
  // temperatures of the points and thresholds in tenths.
  std::int64_t firstTime = 0, lastTime = 0;
  int lowTenths = 0, highTenths = 0;
  bool empty() const { return points.empty() && markers.empty(); }
};

// The records without a line are left out, as the log leaves them out.
LogChart BuildLogChart(const std::vector<EventRecord>& records, std::optional<ChartThresholds> thresholds);

// ---- The chart's look, the same for every front-end ----

// How a line or marker is drawn, in the plot and in the legend.
enum class ChartSymbol : std::uint8_t { Line, DashedLine, Circle, Triangle, Square };

struct ChartLegendItem {
  std::string name;
  Color color;
  ChartSymbol symbol;
};

inline constexpr Color kChartTemperatureColor = Rgb(40, 40, 40);
inline constexpr Color kChartMaxColor = clRed;
inline constexpr Color kChartMinColor = clBlue;

inline constexpr ChartMarkerKind kChartMarkerKinds[] = {
    ChartMarkerKind::HighAlarm,     ChartMarkerKind::LowAlarm,  ChartMarkerKind::BackToNormal,
    ChartMarkerKind::PowerLost,     ChartMarkerKind::PowerBack, ChartMarkerKind::BatteryLow,
    ChartMarkerKind::BatteryCharged};
// The kind's name as the legend gives it, its colour (the log's colour of its line) and symbol.
const char* MarkerName(ChartMarkerKind kind);
Color MarkerColor(ChartMarkerKind kind);
ChartSymbol MarkerSymbol(ChartMarkerKind kind);

// A threshold's name in the legend, with where it comes from: "MAX +12 z urządzenia".
std::string ThresholdName(bool max, const ChartThresholds& thresholds);

// The legend: the temperature line, the thresholds when they are known, and every marker kind (in
// a fixed order, so that the names do not move as a download brings new kinds).
std::vector<ChartLegendItem> ChartLegend(const LogChart& chart);

// Supply and battery events carry no temperature: they sit in two rows of their own along the
// foot of the plot, supply below battery, each row this fraction of the plot's height above the
// one below. A marker is drawn no taller than kChartMarkerRowGap times the plot's height.
inline constexpr double kChartMarkerRowGap = 0.07;
// The height of a marker in the plot (tenths of a degree) for a plot showing `low` to `high`.
double MarkerLevel(const ChartMarker& marker, double low, double high);

// The temperatures the plot shows at first: the points and thresholds with a margin, in tenths.
struct ChartRange {
  double low = 0, high = 0;
};
ChartRange ChartTemperatureRange(const LogChart& chart);

// Ticks at round values (1, 2 or 5 times a power of ten) from `low` to `high`, no more than
// `most` of them: the step and the values, each a whole multiple of the step.
struct ChartTicks {
  double step = 0;
  std::vector<double> values;
};
ChartTicks RoundTicks(double low, double high, int most);
// A tick's label with as many decimals as its step needs and a decimal comma: "21,5", "-10".
std::string TickLabel(double value, double step);

// A round step for the time axis (a minute to a year) that leaves each of `labelWidth` room.
std::int64_t TimeTickStep(double span, double plotWidth, double labelWidth);
// A device time as the axis writes it: "2025-11-14" and "09:00".
std::string DayText(std::int64_t time);
std::string ClockText(std::int64_t time);

// The chart drawn on a page in `area` (points, y down): the frame, the grid with round ticks and
// their labels, the thresholds with their names, the temperature line, the markers and, under
// the plot, the legend; its texts at `fontSize`. What the report prints and the window's print
// paints. `shown` (tenths) narrows the plot to a view's temperatures: what lies outside them is
// cut at the frame. Gives the plot's place on the page.
struct PageArea {
  double x = 0, y = 0, width = 0, height = 0;
};
PageArea DrawLogChart(const LogChart& chart, const TextMetrics& metrics, Page& page, PageArea area,
                      double fontSize, std::optional<ChartRange> shown = std::nullopt);

// The point nearest in time to `time` (ties: the earlier); nullptr when there is none.
const ChartPoint* NearestPoint(const LogChart& chart, std::int64_t time);

}  // namespace kx5
