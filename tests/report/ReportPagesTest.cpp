// The service report composed as pages in the core, for a fixed session: its text runs, the mark
// of a partial log on the first page, the chart's ticks for a known range, and a full log of 4095
// records paginated line by line under "strona N z M". No toolkit, no file.
#include <gtest/gtest.h>

#include <map>

#include "app/ReportPages.h"
#include "pdf/PdfPages.h"

namespace kx5 {
namespace {

EventRecord Cyclic(int i, int reading) {
  return {.year = 25,
          .month = 11,
          .type = 4,
          .day = static_cast<std::uint8_t>(1 + i / 144),
          .hour = static_cast<std::uint8_t>(i / 6 % 24),
          .minute = static_cast<std::uint8_t>(i % 6 * 10),
          .second = 0,
          .reading = static_cast<std::uint16_t>(reading)};
}

std::vector<const TextRun*> Runs(const Page& page) {
  std::vector<const TextRun*> runs;
  for (const PageItem& item : page.items)
    if (const auto* run = std::get_if<TextRun>(&item)) runs.push_back(run);
  return runs;
}

struct ReportPagesTest : ::testing::Test {
  ServiceReport report;
  pdf::PdfTextMetrics metrics;

  ReportPagesTest() {
    report.title = kReportTitle;
    report.date = "2026-12-15 10:00:00";
    report.sections.push_back(
        {"Stan urządzenia",
         {{"Modem GSM", {}, {{"Stan modemu", "Połączony z siecią GSM"}, {"Zdarzenia", "5"}}}}});
    // Temperatures from +20,0 to +30,0 (readings 287 to 328), thresholds +18 and +32 from the file.
    std::vector<EventRecord> records;
    for (int i = 0; i < 4095; ++i) records.push_back(Cyclic(i, 287 + i % 42));
    report.chart = BuildLogChart(records, ChartThresholds{18, 32, ThresholdSource::File});
    report.log.push_back({" Wydruk zdarzeń z dnia :  2026-12-15", clBlack});
    for (const ChartPoint& p : report.chart.points) report.log.push_back({p.line, clBlack});
    report.log.push_back({" Rejestr niepełny: odebrano 4095 z 4100 zdarzeń", clRed});
    report.logNote = "Rejestr niepełny: odebrano 4095 z 4100 zdarzeń";
  }
};

TEST_F(ReportPagesTest, AFullLogOfAPartialDownloadIsLaidOutWholeAndMarkedOnTheFirstPage) {
  const std::vector<Page> pages = ComposeServiceReport(report, metrics);
  ASSERT_GT(pages.size(), 2u);

  // The first page: the title, the date, and the partial mark in red before anything else.
  const auto first = Runs(pages[0]);
  ASSERT_GE(first.size(), 4u);
  EXPECT_EQ(first[0]->text, "Raport serwisowy KX-5");
  EXPECT_EQ(first[1]->text, "Data raportu: 2026-12-15 10:00:00");
  for (std::size_t i : {2, 3}) {
    EXPECT_EQ(first[i]->color, clRed) << i;
    EXPECT_EQ(first[i]->font, PageFont::SansBold) << i;
  }
  EXPECT_EQ(first[2]->text, report.logNote);
  EXPECT_EQ(first[3]->text, "Raport nie obejmuje całej historii zdarzeń.");
  const auto has = [&](const std::string& text) {
    for (const TextRun* r : first)
      if (r->text == text) return true;
    return false;
  };
  for (const char* text : {"Stan urządzenia", "Modem GSM", "Stan modemu", "Połączony z siecią GSM"})
    EXPECT_TRUE(has(text)) << text;

  // Every page: its footer last, "strona N z M"; nothing below the footer's line or above the top.
  std::vector<std::string> log;
  std::map<std::size_t, int> logLinesOnPage;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto runs = Runs(pages[p]);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back()->text, "Raport serwisowy KX-5, 2026-12-15 10:00:00, strona " +
                                     std::to_string(p + 1) + " z " + std::to_string(pages.size()));
    for (const TextRun* r : runs) {
      EXPECT_GE(r->at.y - r->size, 15 * 72 / 25.4 - 0.01) << r->text;
      EXPECT_LE(r->at.y, kA4Height - 12 * 72 / 25.4 + 0.01) << r->text;
      if (r->font != PageFont::Mono) continue;
      EXPECT_LT(r->at.y, runs.back()->at.y - r->size) << "clear of the footer: " << r->text;
      log.push_back(r->text);
      ++logLinesOnPage[p];
    }
  }
  // The whole log in its order, each line once, the partial mark at its end in red.
  std::vector<std::string> expected;
  for (const TextLine& l : report.log) expected.push_back(l.text);
  EXPECT_EQ(log, expected);
  // Full pages hold as many lines as fit: the same number on each, from the log's second page on.
  ASSERT_GE(logLinesOnPage.size(), 3u);
  const int full = std::next(logLinesOnPage.begin())->second;
  for (auto it = std::next(logLinesOnPage.begin()); std::next(it) != logLinesOnPage.end(); ++it)
    EXPECT_EQ(it->second, full) << "page " << it->first + 1;
  EXPECT_LE(logLinesOnPage.rbegin()->second, full);
  // 8-point lines 10 points apart between the top margin and the footer's room.
  const double room = kA4Height - 27 * 72 / 25.4 - 7 * 2;
  EXPECT_LE(full * 10, room);
  EXPECT_GT((full + 1) * 10, room);
}

TEST_F(ReportPagesTest, TheChartIsDrawnWithRoundTicksTheLegendAndTheThresholdsSource) {
  const std::vector<Page> pages = ComposeServiceReport(report, metrics);
  const Page* chartPage = nullptr;
  for (const Page& page : pages)
    for (const TextRun* r : Runs(page))
      if (r->text == kReportChartHeading) chartPage = &page;
  ASSERT_NE(chartPage, nullptr);
  // +13,5 to +33,1 shown (the points, the thresholds, a margin and the markers' rows): ticks every 5.
  std::vector<std::pair<double, std::string>> ticks;
  std::vector<std::string> names;
  for (const TextRun* r : Runs(*chartPage)) {
    if (r->text == "15" || r->text == "20" || r->text == "25" || r->text == "30" || r->text == "10" ||
        r->text == "35")
      ticks.emplace_back(r->at.y, r->text);
    names.push_back(r->text);
  }
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0].second + ticks[1].second + ticks[2].second + ticks[3].second, "15202530");
  EXPECT_NEAR(ticks[0].first - ticks[1].first, ticks[2].first - ticks[3].first, 0.01) << "evenly spaced";
  for (const char* name :
       {"Temperatura", "MAX +32 z pliku", "MIN +18 z pliku", "Alarm wysoka", "Bateria naładowana"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // The temperature as one polyline of every point.
  std::size_t longest = 0;
  for (const PageItem& item : chartPage->items)
    if (const auto* line = std::get_if<PagePolyline>(&item)) longest = std::max(longest, line->points.size());
  EXPECT_EQ(longest, report.chart.points.size());
}

}  // namespace
}  // namespace kx5
