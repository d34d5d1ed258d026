/*
 * Turns decoded log records into a chart sorted by time and draws it on a page as lines, symbols
 * and text. BuildLogChart collects points and markers, sorts them and notes their extent;
 * NearestPoint relies on that order and DrawLogChart on the extent. Times are seconds from 1970 by
 * the device's clock, and temperatures are tenths of a degree, so thresholds in whole degrees are
 * multiplied by 10. DrawLogChart lays out the legend first, gives the plot what is left, and then
 * places grid, thresholds, curve and markers through one pair of mappings, X and Y.
 */
#include "eventlog/LogChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eventlog/LogFormat.h"

namespace kx5 {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, int m) {
  // The year is taken to start in March, which puts the leap day at its very end; January and
  // February belong to the year before. The division below rounds toward zero, so the year must
  // not be negative.
  y -= m <= 2;
  const std::int64_t era = y / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For January 2000 y is 1999, era 4, yoe 399, doy 306 and doe 146037, which gives 584388 +
  // 146037 - 719468 = 10957 days. The result is the first of the month; the caller adds the day.
  return era * 146097 + doe - 719468;
}

// A type without a marker is not lost: BuildLogChart still makes a point of it when it has a line
// and a temperature.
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

// The date of a day counted from 1970-01-01.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. Without them the last day of a
  // four-year cycle, doe 1460, would give year 4 instead of 3.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Rounds down where plain division rounds toward zero: -1 / 86400 is 0, but the second before 1970
// belongs to day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::int64_t EventTime(const EventRecord& r) {
  // The record can hold months 0 to 15; 0 counts as January and 13 to 15 as December. The other
  // fields are not clamped but carry over, so hour 24 is midnight of the next day.
  const int month = std::clamp<int>(r.month, 1, 12);
  // The day counts from the first of the month, so a day 0 is the last of the month before.
  const std::int64_t days = DaysFromCivil(2000 + r.year, month) + r.day - 1;
  return days * 86400 + r.hour * 3600 + r.minute * 60 + r.second;
}

// The stored byte is offset by 128: 0 is -128 degrees, 128 is 0 and 255 is 127.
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
  // The stable sort keeps records of equal time in log order, which NearestPoint needs to settle
  // ties.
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
  // The markers' temperatures need no pass of their own, since a record that has one has also
  // added a point.
  for (const ChartPoint& p : chart.points) range(p.tenths);
  if (thresholds) {
    range(thresholds->minDegrees * 10);
    range(thresholds->maxDegrees * 10);
  }
  return chart;
}

// The points must be sorted by time. The result points into the chart and is valid only while its
// points stay unchanged; a chart without points gives null.
const ChartPoint* NearestPoint(const LogChart& chart, std::int64_t time) {
  const auto& p = chart.points;
  if (p.empty()) return nullptr;
  const auto firstAt = [&](std::int64_t t) {
    return std::lower_bound(p.begin(), p.end(), t,
                            [](const ChartPoint& a, std::int64_t v) { return a.time < v; });
  };
  const auto after = firstAt(time);
  std::int64_t nearest = after == p.end() ? p.back().time : after->time;
  // With points at 100 and 200, time 150 is equally far from both and takes 100, while 160 takes
  // 200.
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

// Used for the legend; a plotted marker carries the colour of its log line instead. The two must
// agree, or the legend no longer describes the symbols.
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

// A marker without a temperature sits in a fixed row, supply events one gap above the bottom and
// battery events two. The gap is a share of the range passed in, so the rows keep their place on
// the page whatever range is shown.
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
  // At least one degree of margin, so a flat curve still gets a range with some height. For 20.0
  // to 30.0 degrees the span is 100, the margin 10 and the top 310.
  const double margin = std::max(10.0, span * 0.08);
  return {chart.lowTenths - margin - (span + 2 * margin) * kChartMarkerRowGap * 3, chart.highTenths + margin};
}

ChartTicks RoundTicks(double low, double high, int most) {
  ChartTicks ticks;
  // Written as a negation so that a NaN bound is caught too; fewer than two ticks would divide by
  // zero below.
  if (!(high > low) || most < 2) return ticks;
  // The smallest step of 1, 2 or 5 times a power of ten that gives no more than `most` ticks.
  const double raw = (high - low) / (most - 1);
  // For 0 to 30 with at most 8 ticks raw is about 4.29 and power 1; steps 1 and 2 are too small,
  // so 5 is taken and gives the 7 ticks 0, 5 ... 30.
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
  // Shifts the step by tens until it is whole: 0.5 needs one decimal, 5 none.
  for (double s = step; decimals < 6 && std::fabs(s - std::round(s)) > 1e-6 * std::max(1.0, s); s *= 10)
    ++decimals;
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // A value that rounds to zero loses its minus sign, so "-0.0" becomes "0.0".
  if (out == "-0" || out.find_first_not_of("-0.") == std::string::npos) out = out.substr(out[0] == '-');
  for (char& c : out)
    if (c == '.') c = ',';
  return out;
}

std::int64_t TimeTickStep(double span, double plotWidth, double labelWidth) {
  static constexpr std::int64_t kSteps[] = {
      60,    300,       900,       1800,       3600,       3 * 3600,   6 * 3600,    12 * 3600,
      86400, 2 * 86400, 7 * 86400, 14 * 86400, 30 * 86400, 91 * 86400, 182 * 86400, 365 * 86400};
  // Takes the first step whose labels fit side by side, so the table must stay in ascending order.
  // For a day on a plot 500 wide with labels of 100, 3 hours would need 800 and 6 hours need 400,
  // so 6 hours is chosen.
  for (std::int64_t step : kSteps)
    if (span / static_cast<double>(step) * labelWidth <= plotWidth) return step;
  return kSteps[std::size(kSteps) - 1];
}

std::string DayText(std::int64_t time) {
  int y = 0, m = 0, d = 0;
  CivilFromDays(FloorDiv(time, 86400), y, m, d);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

std::string ClockText(std::int64_t time) {
  // Rounding down keeps s within 0 to 86399 even for a time before 1970.
  const std::int64_t s = time - FloorDiv(time, 86400) * 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60));
  return text;
}

PageArea DrawLogChart(const LogChart& chart, const TextMetrics& metrics, Page& page, PageArea area,
                      double fontSize, std::optional<ChartRange> shown) {
  const double lineH = fontSize * 1.2, lineW = std::max(0.5, fontSize / 12);
  const Color grid = Rgb(220, 220, 220);
  const auto text = [&](double x, double baseline, std::string t, Color c = clBlack) {
    page.addText(PagePoint{x, baseline}, PageFont::Sans, fontSize, c, std::move(t));
  };
  const auto width = [&](const std::string& t) { return metrics.width(PageFont::Sans, fontSize, t); };

  // The legend's rows under the plot, laid out first: the plot takes what is left.
  const double r = fontSize * 0.3, symbolW = r * 3.5, gapW = fontSize;
  struct Placed {
    const ChartLegendItem* item;
    double x;
    int row;
  };
  // The placed items hold pointers into this vector, so it must outlive them unchanged.
  const std::vector<ChartLegendItem> legend = ChartLegend(chart);
  const double left = area.x + width("-128") + fontSize;
  std::vector<Placed> placed;
  double lx = left;
  int rows = 1;
  for (const ChartLegendItem& item : legend) {
    const double w = symbolW + width(item.name);
    // An item wider than the whole area stays on its row when it is the first there; wrapping it
    // would only leave an empty row.
    if (lx > left && lx + w > area.x + area.width) {
      lx = left;
      ++rows;
    }
    placed.push_back({&item, lx, rows - 1});
    lx += w + gapW;
  }
  const double timeLabels = lineH * 2.3;
  const PageArea plot{left, area.y + lineH * 0.5, area.x + area.width - fontSize - left,
                      area.height - lineH * 0.5 - timeLabels - lineH * (rows + 0.4)};

  double t0 = static_cast<double>(chart.firstTime), t1 = static_cast<double>(chart.lastTime);
  // Records that all share one time get an hour on either side, since X divides by t1 - t0.
  if (t1 <= t0) {
    t0 -= 3600;
    t1 += 3600;
  }
  const double tPad = (t1 - t0) * 0.02;  // the first and last markers whole inside the frame
  t0 -= tPad;
  t1 += tPad;
  const ChartRange range = shown && shown->high > shown->low ? *shown : ChartTemperatureRange(chart);
  const double v0 = range.low, v1 = range.high;
  const auto inside = [&](double v) { return v >= v0 - 1e-9 && v <= v1 + 1e-9; };
  const auto X = [&](double t) { return plot.x + (t - t0) / (t1 - t0) * plot.width; };
  const auto Y = [&](double v) { return plot.y + plot.height - (v - v0) / (v1 - v0) * plot.height; };
  const double bottom = plot.y + plot.height, right = plot.x + plot.width;

  // Grid and labels: degrees at round values, times at round steps.
  const ChartTicks ticks = RoundTicks(v0 / 10, v1 / 10, 8);
  for (double degrees : ticks.values) {
    const double y = Y(degrees * 10);
    page.items.push_back(PageLine{{plot.x, y}, {right, y}, lineW, grid});
    const std::string label = TickLabel(degrees, ticks.step);
    text(plot.x - fontSize * 0.3 - width(label), y + fontSize * 0.35, label);
  }
  const double labelW = width("2025-11-14") * 1.6;  // the date over the time
  const auto tStep = static_cast<double>(TimeTickStep(t1 - t0, plot.width, labelW));
  // Ticks are multiples of the step counted from 1970, so 6-hour ticks fall on 00:00, 06:00, 12:00
  // and 18:00 rather than on the first record's time.
  for (double t = std::ceil(t0 / tStep) * tStep; t <= t1; t += tStep) {
    const double x = X(t);
    page.items.push_back(PageLine{{x, plot.y}, {x, bottom}, lineW, grid});
    const auto at = static_cast<std::int64_t>(t);
    for (auto [line, label] : {std::pair{1, DayText(at)}, std::pair{2, ClockText(at)}})
      text(x - width(label) / 2, bottom + lineH * line, label);
  }
  page.items.push_back(
      PageRect{plot.x, plot.y, plot.width, plot.height, false, true, clBlack, clBlack, lineW});

  // Thresholds, named with their source.
  if (chart.thresholds)
    for (bool max : {true, false}) {
      const double tenths = (max ? chart.thresholds->maxDegrees : chart.thresholds->minDegrees) * 10.0;
      // A threshold outside the shown range is left out with its name, as Y would place it beyond
      // the frame.
      if (!inside(tenths)) continue;
      const double y = Y(tenths);
      const Color c = max ? kChartMaxColor : kChartMinColor;
      page.items.push_back(PageLine{{plot.x, y}, {right, y}, lineW * 1.5, c, true});
      text(plot.x + fontSize * 0.3, y - fontSize * 0.3, ThresholdName(max, *chart.thresholds), c);
    }
  // The temperature, then the markers over it.
  // The line runs in pieces where it leaves the temperatures shown, each cut at the frame.
  PagePolyline line{{}, lineW * 1.2, kChartTemperatureColor};
  const bool whole = std::all_of(chart.points.begin(), chart.points.end(),
                                 [&](const ChartPoint& p) { return inside(p.tenths); });
  const auto endPiece = [&] {
    if (!line.points.empty()) page.items.push_back(line);
    line.points.clear();
  };
  for (std::size_t i = 0; i < chart.points.size(); ++i) {
    const double t = static_cast<double>(chart.points[i].time), v = chart.points[i].tenths;
    if (whole || i == 0) {
      if (inside(v)) line.points.push_back({X(t), Y(v)});
      continue;
    }
    const double ta = static_cast<double>(chart.points[i - 1].time), va = chart.points[i - 1].tenths;
    // The part of the segment from a to here within v0..v1, as fractions of it.
    double from = 0, to = 1;
    // With a range of 0 to 300 and a segment from 200 to 400, at0 is -1 and at1 is 0.5, so the
    // part from 0 to 0.5 is drawn, up to the frame. A falling segment swaps the two, hence min and
    // max. A level one would divide by zero and is either wholly in or wholly out.
    if (va != v) {
      const double at0 = (v0 - va) / (v - va), at1 = (v1 - va) / (v - va);
      from = std::max(from, std::min(at0, at1));
      to = std::min(to, std::max(at0, at1));
    } else if (!inside(v)) {
      from = 1, to = 0;
    }
    if (from > to) {
      endPiece();
      continue;
    }
    const auto along = [&](double f) { return PagePoint{X(ta + (t - ta) * f), Y(va + (v - va) * f)}; };
    // Starts a new piece where the curve enters through the frame, or where the previous segment
    // left no open piece to continue.
    if (from > 0 || line.points.empty()) {
      endPiece();
      line.points.push_back(along(from));
    }
    line.points.push_back(along(to));
    if (to < 1) endPiece();
  }
  if (whole)
    page.items.push_back(std::move(line));
  else
    endPiece();
  // Shared by the markers and the legend so that both look the same. A line sample runs from r
  // left of the given point to 2r right of it, which fits the legend's symbolW of 3.5r.
  const auto symbol = [&](ChartSymbol shape, PagePoint at, Color c) {
    switch (shape) {
      case ChartSymbol::Circle:
        page.items.push_back(PageCircle{at, r, c});
        break;
      case ChartSymbol::Triangle:
        page.items.push_back(PagePolyline{
            {{at.x, at.y - r * 1.2}, {at.x + r, at.y + r}, {at.x - r, at.y + r}}, lineW, c, true, true});
        break;
      case ChartSymbol::Square:
        page.items.push_back(PageRect{at.x - r, at.y - r, 2 * r, 2 * r, true, true, c, c, lineW});
        break;
      case ChartSymbol::Line:
      case ChartSymbol::DashedLine:
        page.items.push_back(PageLine{
            {at.x - r, at.y}, {at.x + r * 2, at.y}, lineW * 1.5, c, shape == ChartSymbol::DashedLine});
        break;
    }
  };
  for (const ChartMarker& m : chart.markers)
    if (const double level = MarkerLevel(m, v0, v1); inside(level))
      symbol(MarkerSymbol(m.kind), {X(static_cast<double>(m.time)), Y(level)}, m.color);

  // The legend.
  const double legendTop = bottom + timeLabels + lineH * 0.4;
  for (const Placed& p : placed) {
    // Text is placed by its baseline, so the symbol is raised by about a third of the font size to
    // sit level with the letters.
    const double baseline = legendTop + lineH * p.row + fontSize;
    symbol(p.item->symbol, {p.x + r, baseline - fontSize * 0.35}, p.item->color);
    text(p.x + symbolW, baseline, p.item->name);
  }
  return plot;
}

}  // namespace kx5
