#pragma once
// The log's temperature chart drawn with GDI: the temperature as a line over
// time, the thresholds MAX and MIN as lines of their own, the alarm, supply and
// battery events as marks in their log colours, and the axes' end values.
#include <windows.h>

#include "eventlog/LogChart.h"

namespace kx5::win32 {

void PaintChart(const LogChart& chart, HDC dc, RECT area, HFONT font);

}  // namespace kx5::win32
