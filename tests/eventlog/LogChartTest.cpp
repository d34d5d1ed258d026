// The log as a chart: points from the records with a temperature, thresholds,
// markers in the log's colours, and the times of odd records. No display.
#include <gtest/gtest.h>

#include "eventlog/LogChart.h"
#include "eventlog/LogFormat.h"

namespace kx5 {
namespace {

// Takes plain ints so that the tables below need no casts; values are cut to the field's width.
// The year counts from 2000, so 25 is 2025. The reading is a raw count, not degrees: 213 stands
// for +2,0 and 293 for +21,5, about four counts a degree.
EventRecord Record(int year, int type, int month, int day, int hour, int minute, int second, int reading) {
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  // Designated initializers must follow the order in which the fields are declared, which is why
  // the type stands between month and day.
  return {.year = byte(year),
          .month = byte(month),
          .type = byte(type),
          .day = byte(day),
          .hour = byte(hour),
          .minute = byte(minute),
          .second = byte(second),
          .reading = static_cast<std::uint16_t>(reading)};
}

constexpr std::int64_t k2025_11_14 = 1763078400;  // 2025-11-14 00:00:00 UTC

TEST(LogChartTest, PointsMarkersAndThresholdsOfAKnownLog) {
  // Covers three fates of a record: types 4, 11, 12 and 13 give a point, types 7 to 13 give a
  // marker, and types 3 and 5 give neither. The alarms and the return to normal are therefore in
  // both lists.
  const std::vector<EventRecord> log = {
      Record(25, 5, 11, 14, 8, 0, 5, 0),       // start: no point, no marker
      Record(25, 4, 11, 14, 9, 0, 0, 293),     // cyclic +21,5
      Record(25, 7, 11, 14, 9, 17, 22, 0),     // Brak 230V
      Record(25, 9, 11, 14, 11, 42, 10, 0),    // Bateria rozładowana
      Record(25, 8, 11, 14, 12, 3, 55, 0),     // Powrót 230V
      Record(25, 10, 11, 14, 14, 20, 0, 0),    // Bateria naładowana
      Record(25, 11, 11, 14, 15, 5, 12, 328),  // Wysoka +30,0
      Record(25, 12, 11, 14, 16, 10, 0, 295),  // norma +22,0
      Record(25, 13, 11, 15, 3, 12, 44, 213),  // Niska +2,0
      Record(25, 3, 11, 15, 4, 0, 0, 300),     // type 3: no line, no point
      Record(25, 4, 11, 15, 9, 0, 0, 204),     // cyclic -0,2
  };
  const LogChart chart = BuildLogChart(log, ChartThresholds{2, 8});

  struct Point {
    std::int64_t time;
    int tenths;
    const char* line;
  };
  const Point points[] = {
      {k2025_11_14 + 9 * 3600, 215, " 2025-11-14  09:00:00       Zapis cykliczny temperatury   +21,5"},
      {k2025_11_14 + 15 * 3600 + 5 * 60 + 12, 300,
       " 2025-11-14  15:05:12  Alarm!, Wysoka temperatura  +30,0"},
      {k2025_11_14 + 16 * 3600 + 10 * 60, 220, " 2025-11-14  16:10:00  Powrót do normy temperatury  +22,0"},
      {k2025_11_14 + 86400 + 3 * 3600 + 12 * 60 + 44, 20,
       " 2025-11-15  03:12:44  Alarm!, Niska temperatura  +2,0"},
      {k2025_11_14 + 86400 + 9 * 3600, -2, " 2025-11-15  09:00:00       Zapis cykliczny temperatury   -0,2"},
  };
  // An ASSERT, because the loop indexes the chart's points by the table's size and would run past
  // the end of a shorter list.
  ASSERT_EQ(chart.points.size(), std::size(points));
  for (std::size_t i = 0; i < std::size(points); ++i) {
    EXPECT_EQ(chart.points[i].time, points[i].time) << i;
    EXPECT_EQ(chart.points[i].tenths, points[i].tenths) << i;
    EXPECT_EQ(chart.points[i].line, points[i].line) << i;
  }

  struct Marker {
    ChartMarkerKind kind;
    std::optional<int> tenths;
    Color color;
    const char* line;
  };
  // Supply and battery events carry no temperature, so their tenths are empty rather than 0, which
  // would be a real reading. The last three markers share time and text with points 1 to 3.
  const Marker markers[] = {
      {ChartMarkerKind::PowerLost, std::nullopt, clRed, " 2025-11-14  09:17:22  Brak 230V "},
      {ChartMarkerKind::BatteryLow, std::nullopt, clRed, " 2025-11-14  11:42:10  Bateria rozładowana "},
      {ChartMarkerKind::PowerBack, std::nullopt, clGreen, " 2025-11-14  12:03:55  Powrót 230V "},
      {ChartMarkerKind::BatteryCharged, std::nullopt, clGreen, " 2025-11-14  14:20:00  Bateria naładowana "},
      {ChartMarkerKind::HighAlarm, 300, clRed, points[1].line},
      {ChartMarkerKind::BackToNormal, 220, clGreen, points[2].line},
      {ChartMarkerKind::LowAlarm, 20, clBlue, points[3].line},
  };
  ASSERT_EQ(chart.markers.size(), std::size(markers));
  for (std::size_t i = 0; i < std::size(markers); ++i) {
    EXPECT_EQ(chart.markers[i].kind, markers[i].kind) << i;
    EXPECT_EQ(chart.markers[i].tenths, markers[i].tenths) << i;
    EXPECT_EQ(chart.markers[i].color, markers[i].color) << i;
    EXPECT_EQ(chart.markers[i].line, markers[i].line) << i;
  }
  // 09:17:22 is 33442 seconds after midnight; the marker's time is on the same UTC scale as the
  // points'.
  EXPECT_EQ(chart.markers[0].time, k2025_11_14 + 9 * 3600 + 17 * 60 + 22);

  ASSERT_TRUE(chart.thresholds);
  EXPECT_EQ(chart.thresholds->minDegrees, 2);
  EXPECT_EQ(chart.thresholds->maxDegrees, 8);
  // The span runs from the first to the last record with a place on the chart.
  EXPECT_EQ(chart.firstTime, points[0].time);
  EXPECT_EQ(chart.lastTime, points[4].time);
  // The thresholds of 2 and 8 degrees are 20 and 80 tenths, inside the readings' own range of -2
  // to 300, so they do not move it.
  EXPECT_EQ(chart.lowTenths, -2);
  EXPECT_EQ(chart.highTenths, 300);
}

TEST(LogChartTest, ThresholdsWidenTheRangeAndComeOnlyWhenGiven) {
  const std::vector<EventRecord> log = {Record(25, 4, 1, 1, 0, 0, 0, 293)};
  const LogChart without = BuildLogChart(log, std::nullopt);
  EXPECT_FALSE(without.thresholds);
  EXPECT_EQ(without.lowTenths, 215);
  EXPECT_EQ(without.highTenths, 215);
  // A threshold byte is offset by 128: 0 gives -128 degrees and 255 gives 127. The chart's range
  // is in tenths, hence -1280 and 1270, while the thresholds stay in whole degrees.
  const LogChart with = BuildLogChart(log, ChartThresholds{ThresholdDegrees(0), ThresholdDegrees(255)});
  EXPECT_EQ(with.thresholds->minDegrees, -128);
  EXPECT_EQ(with.thresholds->maxDegrees, 127);
  EXPECT_EQ(with.lowTenths, -1280);
  EXPECT_EQ(with.highTenths, 1270);
}

TEST(LogChartTest, AClockSetBackKeepsTheLineInTimeOrder) {
  // The second record is a day older than the first, as after a clock set back, and the third
  // repeats the first one's time. Their readings give 215, 232 and 256 tenths, so each point can
  // be told by its value.
  const std::vector<EventRecord> log = {Record(25, 4, 3, 2, 12, 0, 0, 293),
                                        Record(25, 4, 3, 1, 12, 0, 0, 300),
                                        Record(25, 4, 3, 2, 12, 0, 0, 310)};
  const LogChart chart = BuildLogChart(log, std::nullopt);
  ASSERT_EQ(chart.points.size(), 3u);
  EXPECT_LT(chart.points[0].time, chart.points[1].time);
  // Equal times stay in log order.
  EXPECT_EQ(chart.points[1].tenths, 215);
  // The sort by time has to be stable: 215 was logged before 256 at the same moment and must stay
  // before it.
  EXPECT_EQ(chart.points[2].tenths, 256);
  // Among points equally near, the earlier in the list wins, also when asked for a time past the
  // end, where the last point is 256 but 215 is returned. Times before the start give the first
  // point. An empty chart gives null, which callers must check before use.
  EXPECT_EQ(NearestPoint(chart, chart.points[1].time + 10)->tenths, 215);
  EXPECT_EQ(NearestPoint(chart, chart.points[0].time - 999999)->tenths, chart.points[0].tenths);
  EXPECT_EQ(NearestPoint(chart, chart.points[2].time + 999999)->tenths, 215);
  EXPECT_EQ(NearestPoint(BuildLogChart({}, std::nullopt), 0), nullptr);
}

TEST(LogChartTest, OddTimeFieldsStillGetAPlace) {
  struct Case {
    EventRecord record;
    std::int64_t time;
  };
  // Month and day are not validated but still placed: the month is held to 1 to 12, while day,
  // hour, minute and second are simply added up. December 2000 starts 335 days into that leap
  // year, and 25:61:61 is 93721 seconds after midnight, so on the next day.
  const Case cases[] = {
      {Record(0, 4, 1, 1, 0, 0, 0, 0), 946684800},                   // 2000-01-01
      {Record(0, 4, 0, 1, 0, 0, 0, 0), 946684800},                   // month 0 as January
      {Record(0, 4, 15, 1, 0, 0, 0, 0), 946684800 + 335LL * 86400},  // month 15 as December
      {Record(0, 4, 1, 0, 0, 0, 0, 0), 946684800 - 86400},           // day 0: the day before
      {Record(0, 4, 1, 1, 25, 61, 61, 0), 946684800 + 25 * 3600 + 61 * 60 + 61},
      {Record(255, 4, 12, 31, 23, 59, 59, 0), 9025257599},  // 2255-12-31 23:59:59
  };
  for (const Case& c : cases) EXPECT_EQ(EventTime(c.record), c.time) << toHex(EncodeEventRecord(c.record));
}

// At every zoom the axis is marked at round values, never at the range's own odd ends.
TEST(LogChartTest, TicksFallOnRoundValuesForAnyRange) {
  // The most is a ceiling, not a goal: -3.7 to 31.4 could hold seven marks at steps of 5, yet gets
  // four at steps of 10. Marks may lie on the ends, as with 20,0 and 20,3, in spite of binary
  // rounding, and zero must not read "-0,0". A range of no width has no marks.
  struct Case {
    double low, high;
    int most;
    const char* labels;
  } cases[] = {
      {38.9, 49.2, 8, "40 42 44 46 48"},
      {-3.7, 31.4, 8, "0 10 20 30"},
      {20.0, 20.3, 4, "20,0 20,1 20,2 20,3"},
      {0.13, 0.57, 5, "0,2 0,4"},
      {-128, 127, 10, "-100 -50 0 50 100"},
      {-0.25, 0.25, 5, "-0,2 0,0 0,2"},
      {-1.1, -0.9, 3, "-1,1 -1,0 -0,9"},
      {1e-3, 3e-3, 3, "0,001 0,002 0,003"},
      {5, 5, 8, ""},
  };
  for (const Case& c : cases) {
    const ChartTicks ticks = RoundTicks(c.low, c.high, c.most);
    std::string labels;
    // The step sets the number of decimals, so 40 is written "40" at a step of 2 and 20 is written
    // "20,0" at a step of 0.1.
    for (double v : ticks.values) labels += (labels.empty() ? "" : " ") + TickLabel(v, ticks.step);
    EXPECT_EQ(labels, c.labels) << c.low << " to " << c.high;
    EXPECT_LE(ticks.values.size(), static_cast<std::size_t>(c.most)) << c.low << " to " << c.high;
  }
}

// A view narrowed to some temperatures: the line is cut at the frame where it leaves them, the
// thresholds and markers outside them are left out, and the degrees are marked at round values of
// the narrowed range. Without a range the whole line stays one piece.
TEST(LogChartTest, ANarrowedRangeCutsTheLineAtTheFrame) {
  // Gives every byte half the font size as its width, so the layout does not depend on an
  // installed font.
  struct FixedMetrics : TextMetrics {
    double width(PageFont, double size, std::string_view text) const override {
      return size * 0.5 * static_cast<double>(text.size());
    }
  } metrics;
  LogChart chart;
  // A zigzag of 10, 30, 10 and 30 degrees, ten minutes apart. The chart is filled by hand, so its
  // times and its lowest and highest tenths must be set to match, with 400 for the upper
  // threshold.
  for (int i = 0; i < 4; ++i) chart.points.push_back({i * 600, i % 2 ? 300 : 100, ""});
  chart.markers = {{ChartMarkerKind::HighAlarm, 900, 300, MarkerColor(ChartMarkerKind::HighAlarm), ""},
                   {ChartMarkerKind::LowAlarm, 1500, 200, MarkerColor(ChartMarkerKind::LowAlarm), ""}};
  chart.thresholds = ChartThresholds{15, 40};
  chart.firstTime = 0;
  chart.lastTime = 1800;
  chart.lowTenths = 100;
  chart.highTenths = 400;

  // Picks the temperature line by its colour, since the page also holds other drawing. Each
  // separate piece of the line is a polyline of its own.
  const auto lines = [](const Page& page) {
    std::vector<PagePolyline> found;
    for (const PageItem& item : page.items)
      if (const auto* l = std::get_if<PagePolyline>(&item); l && l->color == kChartTemperatureColor)
        found.push_back(*l);
    return found;
  };
  Page whole;
  DrawLogChart(chart, metrics, whole, {0, 0, 600, 400}, 10);
  ASSERT_EQ(lines(whole).size(), 1u);
  EXPECT_EQ(lines(whole)[0].points.size(), 4u);

  Page page;
  const PageArea plot = DrawLogChart(chart, metrics, page, {0, 0, 600, 400}, 10, ChartRange{150, 250});
  // Page y grows downwards, so the frame's top is its smaller y and stands for the higher
  // temperature.
  const double top = plot.y, bottom = plot.y + plot.height;
  // Each rise and fall crosses the range: three pieces, each from one edge of the frame to the other.
  const std::vector<PagePolyline> pieces = lines(page);
  // The first rise, from 100 to 300 tenths in 600 seconds, passes 150 at 150 s and 250 at 450 s;
  // only the part between them is drawn. Joining the pieces would draw lines along the frame that
  // no reading supports.
  ASSERT_EQ(pieces.size(), 3u);
  for (const PagePolyline& piece : pieces) {
    ASSERT_EQ(piece.points.size(), 2u);
    EXPECT_NEAR(std::min(piece.points[0].y, piece.points[1].y), top, 1e-6);
    EXPECT_NEAR(std::max(piece.points[0].y, piece.points[1].y), bottom, 1e-6);
  }
  std::vector<std::string> labels;
  int maxLines = 0, minLines = 0, highAlarms = 0, lowAlarms = 0;
  for (const PageItem& item : page.items) {
    // Degree labels are the texts left of the plot and not below it; the position keeps other
    // texts on the page out of the list.
    if (const auto* t = std::get_if<TextRun>(&item); t && t->at.x < plot.x && t->at.y <= bottom)
      labels.push_back(t->text);
    // Counts only what lies within the plot's height, so that a line or circle of the same colour
    // drawn below it is not taken for a threshold or a marker.
    if (const auto* l = std::get_if<PageLine>(&item); l && l->dashed) {
      maxLines += l->color == kChartMaxColor && l->from.y >= top && l->from.y <= bottom;
      minLines += l->color == kChartMinColor && l->from.y >= top && l->from.y <= bottom;
    }
    if (const auto* c = std::get_if<PageCircle>(&item); c && c->centre.y <= bottom) {
      highAlarms += c->color == MarkerColor(ChartMarkerKind::HighAlarm);
      lowAlarms += c->color == MarkerColor(ChartMarkerKind::LowAlarm);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"16", "18", "20", "22", "24"}));
  EXPECT_EQ(maxLines, 0);  // +40 is above the view
  // The threshold of 15 degrees is 150 tenths, exactly the lower edge of the view, and the edge
  // counts as inside.
  EXPECT_EQ(minLines, 1);
  EXPECT_EQ(highAlarms, 0);  // at +30
  EXPECT_EQ(lowAlarms, 1);   // at +20
}

// A full download's supply and battery events: two rows of their own under the temperature line,
// a marker's height apart, whatever their number.
TEST(LogChartTest, SupplyAndBatteryMarkersKeepRowsOfTheirOwnBelowTheLine) {
  std::vector<EventRecord> log;
  const int types[] = {7, 9, 4, 8, 10, 4};
  // One record each quarter of an hour, 96 a day, so 600 reach into day 7. Four of every six types
  // are supply or battery events, which makes the 400 markers expected below; the other 200
  // records are temperatures.
  for (int i = 0; i < 600; ++i)
    log.push_back(Record(25, types[i % 6], 11, 1 + i / 96, i / 4 % 24, i % 4 * 15, 0, 180 + i % 90));
  const LogChart chart = BuildLogChart(log, std::nullopt);
  const ChartRange range = ChartTemperatureRange(chart);
  const double rowGap = (range.high - range.low) * kChartMarkerRowGap;
  // Each extreme starts at the opposite end of the range, so the first marker of its group
  // replaces it.
  double supplyTop = range.low, batteryLow = range.high, batteryTop = range.low;
  for (const ChartMarker& m : chart.markers) {
    const double level = MarkerLevel(m, range.low, range.high);
    const bool battery = m.kind == ChartMarkerKind::BatteryLow || m.kind == ChartMarkerKind::BatteryCharged;
    (battery ? batteryTop : supplyTop) = std::max(battery ? batteryTop : supplyTop, level);
    if (battery) batteryLow = std::min(batteryLow, level);
    EXPECT_GE(level, range.low + rowGap / 2) << "a marker's lower half in the plot";
  }
  ASSERT_EQ(chart.markers.size(), 400u);
  // The lowest battery marker is compared with the highest supply marker, so the rows cannot touch
  // anywhere. The factor 0.999 allows for floating-point rounding.
  EXPECT_GE(batteryLow - supplyTop, rowGap * 0.999);
  EXPECT_GE(chart.lowTenths - batteryTop, rowGap / 2) << "below the lowest point";
}

// The legend names every kind in its log colour, and the thresholds with where they come from.
TEST(LogChartTest, TheLegendNamesTheLinesTheMarkersAndTheThresholdsSource) {
  const auto names = [](const LogChart& chart) {
    std::string out;
    for (const ChartLegendItem& item : ChartLegend(chart)) out += item.name + "; ";
    return out;
  };
  const std::string kinds =
      "Alarm wysoka; Alarm niska; Powrót do normy; Brak 230V; Powrót 230V; Bateria rozładowana; "
      "Bateria naładowana; ";
  // An empty log still lists the line and all seven marker kinds; only the threshold entries
  // depend on the data.
  EXPECT_EQ(names(BuildLogChart({}, std::nullopt)), "Temperatura; " + kinds);
  EXPECT_EQ(names(BuildLogChart({}, ChartThresholds{-3, 12, ThresholdSource::Device})),
            "Temperatura; MAX +12 z urządzenia; MIN -3 z urządzenia; " + kinds);
  // Zero degrees is written with a plus sign, and the source changes only the ending of the name.
  EXPECT_EQ(names(BuildLogChart({}, ChartThresholds{0, 8, ThresholdSource::File})),
            "Temperatura; MAX +8 z pliku; MIN +0 z pliku; " + kinds);
  // The marker kinds in the colours their log lines have.
  for (const ChartLegendItem& item : ChartLegend(BuildLogChart({}, std::nullopt)))
    for (int type : {7, 8, 9, 10, 11, 12, 13}) {
      const auto line = FormatEventLine(Record(25, type, 11, 14, 9, 0, 0, 300));
      // The two alarm names are worded differently from their log lines, "Alarm!, Wysoka
      // temperatura" for one, so a single word is searched for instead. The other marker names
      // occur in the lines as they are. The search minds case, so the legend's "Temperatura"
      // matches no line and its colour is not compared.
      if (line && line->text.find(item.name == "Alarm wysoka"  ? "Wysoka"
                                  : item.name == "Alarm niska" ? "Niska"
                                                               : item.name) != std::string::npos) {
        EXPECT_EQ(item.color, line->color) << item.name;
      }
    }
}

}  // namespace
}  // namespace kx5
