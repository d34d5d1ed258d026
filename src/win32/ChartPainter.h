#pragma once
// The log's temperature chart in the window, drawn with GDI as the core draws it on a page (grid
// at round ticks, thresholds, temperature line, markers, legend). The wheel and + and - zoom in
// time and temperature around the pointer (or the middle), a drag with any button and the arrows
// pan, Home and 0 show the whole log again; the pointer resting on a record shows its line. Until
// the temperatures are zoomed or panned, their axis fits what is in view.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "eventlog/LogChart.h"

namespace kx5::win32 {

class ChartView {
 public:
  // `view`: the window drawn in (its owner paints it by calling paint); `source`: the chart now.
  ChartView(HWND view, std::function<LogChart()> source);
  ~ChartView();
  ChartView(const ChartView&) = delete;
  ChartView& operator=(const ChartView&) = delete;

  void paint(HDC dc, RECT area);
  // For the tests' read-back: the times shown and the points in view,
  // "CHART\tName\t<first> <last>\t<lowest> <highest tenths>\t<points>\t<zoomed 0 or 1>\t<the line
  // under the pointer>".
  std::string report(const std::string& name) const;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
  LogChart inView(const LogChart& full) const;
  double timeAt(int x) const;
  double tenthsAt(int y) const;
  int xAt(double time) const;
  void zoom(double factor, POINT at);
  void pan(double fraction);
  void panDegrees(double fraction);  // of the span shown; up is warmer
  void reset();
  void hover(POINT at);
  void hideTip();

  HWND view_;
  std::function<LogChart()> source_;
  LogChart full_;
  bool zoomed_ = false;
  double first_ = 0, last_ = 0;  // the times in view while zoomed
  // The plot's place and times as the last paint had them.
  double plotX_ = 0, plotW_ = 1, shownFirst_ = 0, shownLast_ = 1;
  double plotY_ = 0, plotH_ = 1;
  // The temperatures in view (tenths) once zoomed or panned in them; before, they fit the view.
  bool degreesZoomed_ = false;
  ChartRange degrees_, shownDegrees_;
  std::size_t shownPoints_ = 0;
  bool dragging_ = false;
  int dragX_ = 0, dragY_ = 0;
  HWND tip_ = nullptr;
  std::wstring tipText_;
  std::string hovered_;
};

}  // namespace kx5::win32
