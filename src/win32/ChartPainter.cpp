#include "win32/ChartPainter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "win32/Text.h"

namespace kx5::win32 {

namespace {

std::wstring Degrees(int tenths) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%+d,%d", tenths / 10, std::abs(tenths) % 10);  // a Polish decimal comma
  std::wstring out = text;
  if (tenths < 0 && tenths > -10) out = L"-0," + std::to_wstring(-tenths);
  return out;
}

std::wstring When(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm parts{};
  gmtime_s(&parts, &t);  // the device's clock, read as if it were UTC
  wchar_t text[32];
  std::swprintf(text, 32, L"%02d-%02d %02d:%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min);
  return text;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

void PaintChart(const LogChart& chart, HDC dc, RECT area, HFONT font) {
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  const int text = tm.tmHeight;
  SIZE label{};
  GetTextExtentPoint32W(dc, L"+125,0", 6, &label);
  const RECT plot{area.left + label.cx + 8, area.top + text, area.right - 8, area.bottom - text - 8};
  if (chart.empty() || plot.right <= plot.left || plot.bottom <= plot.top) {
    SelectObject(dc, oldFont);
    return;
  }
  int low = chart.lowTenths, high = chart.highTenths;
  if (high - low < 10) {
    low -= 5;
    high += 5;
  }
  const std::int64_t first = chart.firstTime,
                     span = std::max<std::int64_t>(1, chart.lastTime - chart.firstTime);
  auto x = [&](std::int64_t t) {
    return plot.left + static_cast<int>((t - first) * (plot.right - plot.left) / span);
  };
  auto y = [&](int tenths) {
    return plot.bottom -
           static_cast<int>(static_cast<long long>(tenths - low) * (plot.bottom - plot.top) / (high - low));
  };
  HPEN axis = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldPen = SelectObject(dc, axis);
  Line(dc, plot.left, plot.top, plot.left, plot.bottom);
  Line(dc, plot.left, plot.bottom, plot.right, plot.bottom);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (int tenths : {low, high}) {
    const std::wstring t = Degrees(tenths);
    TextOutW(dc, area.left + 2, y(tenths) - text / 2, t.c_str(), static_cast<int>(t.size()));
  }
  const std::wstring from = When(chart.firstTime), to = When(chart.lastTime);
  SIZE toSize{};
  GetTextExtentPoint32W(dc, to.c_str(), static_cast<int>(to.size()), &toSize);
  TextOutW(dc, plot.left, plot.bottom + 4, from.c_str(), static_cast<int>(from.size()));
  TextOutW(dc, plot.right - toSize.cx, plot.bottom + 4, to.c_str(), static_cast<int>(to.size()));
  // The thresholds.
  if (chart.thresholds) {
    const struct {
      int degrees;
      COLORREF color;
      const wchar_t* name;
    } lines[] = {{chart.thresholds->maxDegrees, RGB(200, 0, 0), L"MAX"},
                 {chart.thresholds->minDegrees, RGB(0, 0, 200), L"MIN"}};
    for (const auto& [degrees, color, name] : lines) {
      HPEN pen = CreatePen(PS_DASH, 1, color);
      SelectObject(dc, pen);
      const int at = std::clamp<int>(y(degrees * 10), plot.top, plot.bottom);
      Line(dc, plot.left, at, plot.right, at);
      SetTextColor(dc, color);
      TextOutW(dc, plot.right - 40, at - text, name, static_cast<int>(wcslen(name)));
      SelectObject(dc, axis);
      DeleteObject(pen);
    }
  }
  // The events, then the temperature over them.
  for (const ChartMarker& m : chart.markers) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(m.color.r, m.color.g, m.color.b));
    SelectObject(dc, pen);
    Line(dc, x(m.time), plot.top, x(m.time), plot.bottom);
    SelectObject(dc, axis);
    DeleteObject(pen);
  }
  if (!chart.points.empty()) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 100, 0));
    SelectObject(dc, pen);
    std::vector<POINT> line;
    for (const ChartPoint& p : chart.points) line.push_back({x(p.time), y(p.tenths)});
    Polyline(dc, line.data(), static_cast<int>(line.size()));
    SelectObject(dc, axis);
    DeleteObject(pen);
  }
  SelectObject(dc, oldPen);
  DeleteObject(axis);
  SelectObject(dc, oldFont);
}

}  // namespace kx5::win32
