// The log chart in a window: the wheel, + and -, the arrows and a drag move its temperatures as
// well as its times, and Home gives back the range that fits the log.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "win32/ChartPainter.h"

namespace kx5::win32 {
namespace {

class ChartViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(view_, nullptr);
    for (int i = 0; i <= 48; ++i) chart_.points.push_back({i * 1800, 150 + (i % 12) * 10, "line"});
    chart_.firstTime = 0;
    chart_.lastTime = 48 * 1800;
    chart_.lowTenths = 150;
    chart_.highTenths = 260;
    chart_view_ = std::make_unique<ChartView>(view_, [this] { return chart_; });
    paint();
  }
  void TearDown() override {
    chart_view_.reset();
    DestroyWindow(view_);
  }
  void paint() {
    HDC dc = GetDC(view_);
    chart_view_->paint(dc, RECT{0, 0, 600, 400});
    ReleaseDC(view_, dc);
  }
  // The temperatures shown, in tenths, as the read-back gives them.
  ChartRange shown() const {
    const std::string r = chart_view_->report("Wykres");
    ChartRange range;
    EXPECT_EQ(std::sscanf(r.c_str(), "CHART\tWykres\t%*f %*f\t%lf %lf", &range.low, &range.high), 2) << r;
    return range;
  }
  void key(WPARAM vk) {
    SendMessageW(view_, WM_KEYDOWN, vk, 1);
    paint();
  }
  void wheel(int x, int y) {
    POINT p{x, y};
    ClientToScreen(view_, &p);
    SendMessageW(view_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(p.x, p.y));
    paint();
  }

  HWND view_ = nullptr;
  LogChart chart_;
  std::unique_ptr<ChartView> chart_view_;
};

TEST_F(ChartViewTest, TheKeysZoomAndPanTheTemperatures) {
  const ChartRange fit = ChartTemperatureRange(chart_);
  EXPECT_NEAR(shown().low, fit.low, 1);
  EXPECT_NEAR(shown().high, fit.high, 1);

  key(VK_ADD);  // around the middle
  const ChartRange zoomed = shown();
  EXPECT_NEAR(zoomed.high - zoomed.low, (fit.high - fit.low) / 1.25, 1);
  EXPECT_NEAR(zoomed.low + zoomed.high, fit.low + fit.high, 2);

  key(VK_UP);  // a tenth of the view warmer
  EXPECT_NEAR(shown().low, zoomed.low + (zoomed.high - zoomed.low) / 10, 1);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_NEAR(shown().high, zoomed.high - (zoomed.high - zoomed.low) / 10, 1);

  key(VK_HOME);
  EXPECT_NEAR(shown().low, fit.low, 1);
  EXPECT_NEAR(shown().high, fit.high, 1);
}

TEST_F(ChartViewTest, TheWheelKeepsTheTemperatureUnderThePointerAndADragMovesThem) {
  const ChartRange fit = shown();
  wheel(300, 60);  // near the top of the plot: its top edge moves less than its foot
  const ChartRange zoomed = shown();
  EXPECT_GT(fit.high - zoomed.high, 0);
  EXPECT_GT(zoomed.low - fit.low, 3 * (fit.high - zoomed.high));

  // Dragged down, the plot follows: warmer temperatures come into view, the span stays.
  SendMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 100));
  SendMessageW(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 160));
  SendMessageW(view_, WM_LBUTTONUP, 0, MAKELPARAM(300, 160));
  paint();
  const ChartRange dragged = shown();
  EXPECT_GT(dragged.low, zoomed.low + 10);
  EXPECT_NEAR(dragged.high - dragged.low, zoomed.high - zoomed.low, 1);
}

}  // namespace
}  // namespace kx5::win32
