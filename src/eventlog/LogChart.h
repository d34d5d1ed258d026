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

// Whole degrees, as the thresholds are set.
struct ChartThresholds {
  int minDegrees = 0, maxDegrees = 0;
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

// The point nearest in time to `time` (ties: the earlier); nullptr when there is none.
const ChartPoint* NearestPoint(const LogChart& chart, std::int64_t time);

}  // namespace kx5
