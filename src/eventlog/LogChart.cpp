#include "eventlog/LogChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eventlog/LogFormat.h"

namespace kx5 {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m) {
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
  if (after != p.begin() && (after == p.end() || time - std::prev(after)->time <= after->time - time))
    nearest = std::prev(after)->time;
  // The first record of that time, so that a tie goes to the earlier one in the log.
  return &*firstAt(nearest);
}

const char* MarkerName(ChartMarkerKind kind) {
  switch (kind) {
    case ChartMarkerKind::HighAlarm:
      return "Alarm wysoka";
    case ChartMarkerKind::LowAlarm:
      return "Alarm niska";
    case ChartMarkerKind::BackToNormal:
      return "Powrót do normy";
    case ChartMarkerKind::PowerLost:
      return "Brak 230V";
    case ChartMarkerKind::PowerBack:
      return "Powrót 230V";
    case ChartMarkerKind::BatteryLow:
      return "Bateria rozładowana";
    case ChartMarkerKind::BatteryCharged:
      return "Bateria naładowana";
  }
  return "";
}

Color MarkerColor(ChartMarkerKind kind) {
  switch (kind) {
    case ChartMarkerKind::LowAlarm:
      return clBlue;
    case ChartMarkerKind::BackToNormal:
    case ChartMarkerKind::PowerBack:
    case ChartMarkerKind::BatteryCharged:
      return clGreen;
    default:
      return clRed;
  }
}

ChartSymbol MarkerSymbol(ChartMarkerKind kind) {
  switch (kind) {
    case ChartMarkerKind::PowerLost:
    case ChartMarkerKind::PowerBack:
      return ChartSymbol::Triangle;
    case ChartMarkerKind::BatteryLow:
    case ChartMarkerKind::BatteryCharged:
      return ChartSymbol::Square;
    default:
      return ChartSymbol::Circle;
  }
}

std::string ThresholdName(bool max, const ChartThresholds& t) {
  const int degrees = max ? t.maxDegrees : t.minDegrees;
  return std::string(max ? "MAX " : "MIN ") + (degrees >= 0 ? "+" : "") + std::to_string(degrees) +
         (t.source == ThresholdSource::File ? " z pliku" : " z urządzenia");
}

std::vector<ChartLegendItem> ChartLegend(const LogChart& chart) {
  std::vector<ChartLegendItem> legend{{"Temperatura", kChartTemperatureColor, ChartSymbol::Line}};
  if (chart.thresholds) {
    legend.push_back({ThresholdName(true, *chart.thresholds), kChartMaxColor, ChartSymbol::DashedLine});
    legend.push_back({ThresholdName(false, *chart.thresholds), kChartMinColor, ChartSymbol::DashedLine});
  }
  for (ChartMarkerKind kind : kChartMarkerKinds)
    legend.push_back({MarkerName(kind), MarkerColor(kind), MarkerSymbol(kind)});
  return legend;
}

double MarkerLevel(const ChartMarker& marker, double low, double high) {
  if (marker.tenths) return *marker.tenths;
  const bool battery =
      marker.kind == ChartMarkerKind::BatteryLow || marker.kind == ChartMarkerKind::BatteryCharged;
  return low + (high - low) * kChartMarkerRowGap * (battery ? 2 : 1);
}

ChartRange ChartTemperatureRange(const LogChart& chart) {
  if (chart.empty()) return {0, 300};
  // Room below the lowest point for the two rows of supply and battery markers.
  const double span = chart.highTenths - chart.lowTenths;
  const double margin = std::max(10.0, span * 0.08);
  return {chart.lowTenths - margin - (span + 2 * margin) * kChartMarkerRowGap * 3, chart.highTenths + margin};
}

ChartTicks RoundTicks(double low, double high, int most) {
  ChartTicks ticks;
  if (!(high > low) || most < 2) return ticks;
  // The smallest step of 1, 2 or 5 times a power of ten that gives no more than `most` ticks.
  const double raw = (high - low) / (most - 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  ticks.step = 10 * power;
  for (double m : {1.0, 2.0, 5.0})
    if (raw <= m * power * (1 + 1e-9)) {
      ticks.step = m * power;
      break;
    }
  // Each tick as a whole multiple of the step, so that no error adds up along the axis.
  const auto first = static_cast<long long>(std::ceil(low / ticks.step - 1e-9));
  for (long long k = first; k * ticks.step <= high + ticks.step * 1e-9; ++k) {
    const double v = static_cast<double>(k) * ticks.step;
    ticks.values.push_back(v == 0 ? 0.0 : v);  // no "-0"
  }
  return ticks;
}

std::string TickLabel(double value, double step) {
  int decimals = 0;
  for (double s = step; decimals < 6 && std::fabs(s - std::round(s)) > 1e-6 * std::max(1.0, s); s *= 10)
    ++decimals;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  if (out == "-0" || out.find_first_not_of("-0.") == std::string::npos) out = out.substr(out[0] == '-');
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

}  // namespace kx5
