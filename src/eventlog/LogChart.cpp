/*
 * Turns decoded log records into chart data ordered by device time. BuildLogChart takes the line
 * and temperature from the log formatter, the time from EventTime and the marker from the event
 * type, then sorts and works out the extent of both axes. NearestPoint is a binary search, so it
 * relies on the time order BuildLogChart leaves; its pointer refers into the chart's own points
 * and lasts only while they stay unchanged.
 */
#include "eventlog/LogChart.h"

#include <algorithm>

#include "eventlog/LogFormat.h"

namespace kx5 {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m) {
  // Years run from March here, which puts the leap day last: January 1970 becomes month index 10
  // of 1969. That gives era 4, yoe 369, doy 306 and doe 135080, and the sum comes to 0.
  y -= m <= 2;
  const std::int64_t era = y / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<ChartMarkerKind> MarkerKind(int type) {
  switch (type) {
    case 7:
      return ChartMarkerKind::PowerLost;
    case 8:
      return ChartMarkerKind::PowerBack;
    case 9:
      return ChartMarkerKind::BatteryLow;
    case 10:
      return ChartMarkerKind::BatteryCharged;
    case 11:
      return ChartMarkerKind::HighAlarm;
    case 12:
      return ChartMarkerKind::BackToNormal;
    case 13:
      return ChartMarkerKind::LowAlarm;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::int64_t EventTime(const EventRecord& r) {
  const int month = std::clamp<int>(r.month, 1, 12);
  // The day counts from the first of the month, so a day 0 is the last of the month before.
  const std::int64_t days = DaysFromCivil(2000 + r.year, month) + r.day - 1;
  return days * 86400 + r.hour * 3600 + r.minute * 60 + r.second;
}

int ThresholdDegrees(std::uint8_t stored) { return static_cast<int>(stored) - 128; }

LogChart BuildLogChart(const std::vector<EventRecord>& records, std::optional<ChartThresholds> thresholds) {
  LogChart chart;
  chart.thresholds = thresholds;
  chart.points.reserve(records.size());
  for (const EventRecord& r : records) {
    const auto line = FormatEventLine(r);
    if (!line) continue;
    const std::int64_t time = EventTime(r);
    const std::optional<int> tenths = EventTemperature(r);
    // Types 11 to 13 give both a point and a marker, type 4 a point alone and 7 to 10 a marker
    // alone; 5 and 6 have a line yet add nothing.
    if (tenths) chart.points.push_back({time, *tenths, line->text});
    if (const auto kind = MarkerKind(r.type))
      chart.markers.push_back({*kind, time, tenths, line->color, line->text});
  }
  // A clock set back mid-log would draw the line back over itself: the chart goes by time.
  const auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
  std::stable_sort(chart.points.begin(), chart.points.end(), byTime);
  std::stable_sort(chart.markers.begin(), chart.markers.end(), byTime);

  bool anyTime = false;
  const auto span = [&](std::int64_t time) {
    chart.firstTime = anyTime ? std::min(chart.firstTime, time) : time;
    chart.lastTime = anyTime ? std::max(chart.lastTime, time) : time;
    anyTime = true;
  };
  if (!chart.points.empty()) {
    span(chart.points.front().time);
    span(chart.points.back().time);
  }
  if (!chart.markers.empty()) {
    span(chart.markers.front().time);
    span(chart.markers.back().time);
  }
  bool anyTenths = false;
  const auto range = [&](int tenths) {
    chart.lowTenths = anyTenths ? std::min(chart.lowTenths, tenths) : tenths;
    chart.highTenths = anyTenths ? std::max(chart.highTenths, tenths) : tenths;
    anyTenths = true;
  };
  // Points are sorted by time, not temperature, so each one is looked at. Marker temperatures need
  // no pass of their own, as each also belongs to a point.
  for (const ChartPoint& p : chart.points) range(p.tenths);
  if (thresholds) {
    range(thresholds->minDegrees * 10);
    range(thresholds->maxDegrees * 10);
  }
  return chart;
}

const ChartPoint* NearestPoint(const LogChart& chart, std::int64_t time) {
  const auto& p = chart.points;
  if (p.empty()) return nullptr;
  const auto firstAt = [&](std::int64_t t) {
    return std::lower_bound(p.begin(), p.end(), t,
                            [](const ChartPoint& a, std::int64_t v) { return a.time < v; });
  };
  const auto after = firstAt(time);
  std::int64_t nearest = after == p.end() ? p.back().time : after->time;
  // With points at 100, 100 and 110 and a query of 105, both gaps are 5, so <= picks 100.
  if (after != p.begin() && (after == p.end() || time - std::prev(after)->time <= after->time - time))
    nearest = std::prev(after)->time;
  // The first record of that time, so that a tie goes to the earlier one in the log.
  return &*firstAt(nearest);
}

}  // namespace kx5
