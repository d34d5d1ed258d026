/*
 * Shows a log chart in a subclassed window and lets the user zoom, pan and hover over its records.
 * Input changes the time view (first_, last_) or the temperature view (degrees_) and invalidates
 * the window; paint then fetches the log, cuts it to the view and draws it. Paint also stores the
 * plot's place and the ranges shown, which the pointer conversions, zooming and hovering rely on,
 * so those work from the last painted chart. Time and temperature have separate zoom flags, and an
 * axis whose flag is off fits itself to the records.
 */
#include "win32/ChartPainter.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "pdf/PdfPages.h"
#include "win32/PagePainter.h"
#include "win32/Text.h"

namespace kx5::win32 {

namespace {

// A step out uses the reciprocal, so it undoes a step in: a span of 1000 s becomes 800 s and then
// 1000 s again, as long as no limit cuts in.
constexpr double kZoomStep = 1.25;
constexpr double kShortestSpan = 60;    // seconds: a minute across the plot at most
constexpr double kNarrowestTenths = 2;  // a fifth of a degree up the plot at most

// The chart's texts as large as the window's: the message font's height in pixels.
double FontSize(HWND view) {
  HDC dc = GetDC(view);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(view, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(view, dc);
  // Without the internal leading this is the height of the characters themselves, and never less
  // than 8 pixels.
  return std::max(8.0, (tm.tmHeight - tm.tmInternalLeading) * 1.0);
}

}  // namespace

ChartView::ChartView(HWND view, std::function<LogChart()> source) : view_(view), source_(std::move(source)) {
  // The subclass carries this object's address, so the object must stay where it is until the
  // destructor removes the subclass. Removal needs the same procedure and the same id, 5.
  SetWindowSubclass(view_, Proc, 5, reinterpret_cast<DWORD_PTR>(this));
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                         0, 0, 0, view_, nullptr, GetModuleHandleW(nullptr), nullptr);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // A tracking tip appears and moves only when told to, which hover and hideTip do. The window and
  // id 1 name the tool in their later messages and must match these.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = view_;
  tool.uId = 1;
  tool.lpszText = tipText_.data();
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

ChartView::~ChartView() {
  if (IsWindow(view_)) RemoveWindowSubclass(view_, Proc, 5);
  if (tip_) DestroyWindow(tip_);
}

LogChart ChartView::inView(const LogChart& full) const {
  if (!zoomed_) return full;
  // The records in view; the temperatures shown fit them and the thresholds.
  LogChart c;
  c.thresholds = full.thresholds;
  for (const ChartPoint& p : full.points)
    if (p.time >= first_ && p.time <= last_) c.points.push_back(p);
  for (const ChartMarker& m : full.markers)
    if (m.time >= first_ && m.time <= last_) c.markers.push_back(m);
  // Zooming leaves fractions of a second, so the whole-second range is widened outwards: 40.4 to
  // 839.6 becomes 40 to 840.
  c.firstTime = static_cast<std::int64_t>(std::floor(first_));
  c.lastTime = static_cast<std::int64_t>(std::ceil(last_));
  // A view between records has nothing to fit, so it takes the whole log's temperature range.
  if (c.points.empty()) {
    c.lowTenths = full.lowTenths;
    c.highTenths = full.highTenths;
  } else {
    c.lowTenths = c.highTenths = c.points.front().tenths;
    for (const ChartPoint& p : c.points) {
      c.lowTenths = std::min(c.lowTenths, p.tenths);
      c.highTenths = std::max(c.highTenths, p.tenths);
    }
    // Thresholds are in whole degrees and the chart in tenths: a minimum of 5 degrees lowers the
    // range to at least 50.
    if (c.thresholds) {
      c.lowTenths = std::min(c.lowTenths, c.thresholds->minDegrees * 10);
      c.highTenths = std::max(c.highTenths, c.thresholds->maxDegrees * 10);
    }
  }
  return c;
}

void ChartView::paint(HDC target, RECT area) {
  full_ = source_();
  // An emptied log has no times to hold a view on, so the next records start from the whole log
  // again.
  if (zoomed_ && full_.empty()) zoomed_ = false;
  const LogChart chart = inView(full_);
  shownPoints_ = chart.points.size();
  // A zoomed temperature range is kept as it is; otherwise it is fitted afresh to the records in
  // view. The values are tenths of a degree.
  shownDegrees_ = degreesZoomed_ ? degrees_ : ChartTemperatureRange(chart);
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  // Drawn off the screen first, so that a pan does not flicker.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  const double size = FontSize(view_);
  const pdf::PdfTextMetrics metrics;
  if (!chart.empty()) {
    Page page;
    page.width = w;
    page.height = h;
    const PageArea plot = DrawLogChart(chart, metrics, page, {4, 4, w - 8.0, h - 8.0}, size,
                                       degreesZoomed_ ? std::optional(degrees_) : std::nullopt);
    PaintPage(dc, page, 1);
    plotY_ = plot.y;
    plotH_ = std::max(1.0, plot.height);
  }
  // Where the plot lies and the times across it, as the chart is laid out: left of it the
  // widest degree label, right of it a letter's room, and 2 % of the span on either side. A view
  // with no record in it draws nothing, but keeps its place for the next pan.
  plotX_ = 4 + metrics.width(PageFont::Sans, size, "-128") + size;
  // With w 800, size 12 and a label 30 wide, plotX_ is 46 and plotW_ is 4 + 792 - 12 - 46 = 738,
  // so the plot ends at 784.
  plotW_ = std::max(1.0, 4 + (w - 8.0) - size - plotX_);
  double t0 = static_cast<double>(chart.firstTime), t1 = static_cast<double>(chart.lastTime);
  // A single moment gets an hour on either side, which also keeps the span above zero for the
  // divisions in timeAt and xAt. The padding is then 144 s, so 7488 s are shown.
  if (t1 <= t0) {
    t0 -= 3600;
    t1 += 3600;
  }
  const double pad = (t1 - t0) * 0.02;
  shownFirst_ = t0 - pad;
  shownLast_ = t1 + pad;
  BitBlt(target, area.left, area.top, w, h, dc, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

double ChartView::timeAt(int x) const {
  return shownFirst_ + (x - plotX_) / plotW_ * (shownLast_ - shownFirst_);
}

double ChartView::tenthsAt(int y) const {
  // Pixel rows count downwards, so the plot's top edge is the high end of the range.
  return shownDegrees_.high - (y - plotY_) / plotH_ * (shownDegrees_.high - shownDegrees_.low);
}

int ChartView::xAt(double time) const {
  return static_cast<int>(std::lround(plotX_ + (time - shownFirst_) / (shownLast_ - shownFirst_) * plotW_));
}

void ChartView::zoom(double factor, POINT at) {
  if (full_.empty()) return;
  // The temperature under the pointer stays where it is, as the time does.
  double value = tenthsAt(at.y);
  // Beyond the plot's top or bottom the pointer names no temperature shown, so the zoom holds the
  // middle of the range.
  if (value < shownDegrees_.low || value > shownDegrees_.high)
    value = (shownDegrees_.low + shownDegrees_.high) / 2;
  {
    // For 200 to 300 with the pointer at 220 and a factor of 1.25, share is 0.2 and span 80,
    // giving 204 to 284, with 220 still a fifth of the way up.
    const double share = (value - shownDegrees_.low) / (shownDegrees_.high - shownDegrees_.low);
    const double span = std::max(kNarrowestTenths, (shownDegrees_.high - shownDegrees_.low) / factor);
    degrees_ = {value - share * span, value - share * span + span};
    degreesZoomed_ = true;
    // Updated at once rather than by the next paint, so that another step arriving before it
    // continues from the new range.
    shownDegrees_ = degrees_;
    InvalidateRect(view_, nullptr, FALSE);
  }
  const int x = at.x;
  if (!zoomed_) {
    first_ = static_cast<double>(full_.firstTime);
    last_ = static_cast<double>(full_.lastTime);
    // A log shorter than a minute is not zoomed in time; the temperature zoom above has already
    // taken effect.
    if (last_ - first_ < kShortestSpan) return;
  }
  // The time under the pointer stays where it is.
  const double time = std::clamp(timeAt(x), first_, last_);
  const double fullSpan = static_cast<double>(full_.lastTime - full_.firstTime);
  const double span = std::max(kShortestSpan, (last_ - first_) / factor);
  if (span >= fullSpan) {
    zoomed_ = false;  // the whole log in time; the temperatures stay as zoomed
    InvalidateRect(view_, nullptr, FALSE);
    return;
  }
  const double share = (time - first_) / (last_ - first_);
  first_ = time - share * span;
  last_ = first_ + span;
  zoomed_ = true;
  // Moves nothing, but applies the limits at the log's ends and asks for a repaint.
  pan(0);
}

void ChartView::pan(double fraction) {
  if (full_.empty()) return;
  if (!zoomed_) {
    if (fraction == 0) return;
    // The whole log moves aside as a view of its own span.
    first_ = static_cast<double>(full_.firstTime);
    last_ = static_cast<double>(std::max(full_.lastTime, full_.firstTime + 1));
    zoomed_ = true;
  }
  const double span = last_ - first_;
  // Half a view past either end of the log at most.
  first_ = std::clamp(first_ + fraction * span, full_.firstTime - span / 2, full_.lastTime - span / 2);
  last_ = first_ + span;
  InvalidateRect(view_, nullptr, FALSE);
}

void ChartView::panDegrees(double fraction) {
  if (full_.empty() || fraction == 0) return;
  // The first move starts from the fitted range; from then on the range no longer follows the
  // records until reset.
  if (!degreesZoomed_) degrees_ = shownDegrees_;
  const double shift = fraction * (degrees_.high - degrees_.low);
  degrees_ = {degrees_.low + shift, degrees_.high + shift};
  degreesZoomed_ = true;
  shownDegrees_ = degrees_;
  InvalidateRect(view_, nullptr, FALSE);
}

void ChartView::reset() {
  // The old limits may stay behind: zoom and the pans refill them from the log or the shown range
  // while a flag is off.
  zoomed_ = false;
  degreesZoomed_ = false;
  InvalidateRect(view_, nullptr, FALSE);
}

void ChartView::hover(POINT at) {
  // The record nearest the pointer, when the pointer is on its mark.
  const LogChart chart = inView(full_);
  const double time = timeAt(at.x);
  std::string line;
  // The reach is the system's double-click width, measured across only; the pointer's height does
  // not count. If a record is 3 pixels away, a marker must be at most 2 away to replace it.
  int best = GetSystemMetrics(SM_CXDOUBLECLK);
  if (const ChartPoint* p = NearestPoint(chart, static_cast<std::int64_t>(std::lround(time)))) {
    if (std::abs(xAt(static_cast<double>(p->time)) - at.x) <= best) {
      best = std::abs(xAt(static_cast<double>(p->time)) - at.x);
      line = p->line;
    }
  }
  for (const ChartMarker& m : chart.markers)
    if (const int d = std::abs(xAt(static_cast<double>(m.time)) - at.x); d < best && !m.line.empty()) {
      best = d;
      line = m.line;
    }
  if (line.empty()) {
    hideTip();
    return;
  }
  // The tip for this line is already up and stays where it first appeared.
  if (line == hovered_) return;
  hovered_ = line;
  tipText_ = Wide(line);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = view_;
  tool.uId = 1;
  tool.lpszText = tipText_.data();
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  POINT screen = at;
  ClientToScreen(view_, &screen);
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 16));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  // The system sends one leave message per request, so it is asked for again with each new tip.
  TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, view_, 0};
  TrackMouseEvent(&leave);
}

void ChartView::hideTip() {
  // An empty hovered_ means no tip is up. Clearing it lets the same record bring its tip back
  // later.
  if (hovered_.empty()) return;
  hovered_.clear();
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = view_;
  tool.uId = 1;
  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

std::string ChartView::report(const std::string& name) const {
  char text[160];
  // The fields are the name, the times shown, the temperatures in tenths, the number of records in
  // view and 1 if either axis is zoomed; the hovered line, if any, comes last.
  std::snprintf(text, sizeof text, "CHART\t%s\t%.0f %.0f\t%.0f %.0f\t%zu\t%d\t", name.c_str(), shownFirst_,
                shownLast_, shownDegrees_.low, shownDegrees_.high, shownPoints_,
                zoomed_ || degreesZoomed_ ? 1 : 0);
  return text + hovered_ + "\n";
}

LRESULT CALLBACK ChartView::Proc(HWND, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  return reinterpret_cast<ChartView*>(data)->handle(msg, wp, lp);
}

LRESULT ChartView::handle(UINT msg, WPARAM wp, LPARAM lp) {
  const POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_GETDLGCODE:
      // Without this a dialog would take the arrow keys to move the focus between its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCHITTEST:
      return HTCLIENT;  // a static lets the pointer through to its parent otherwise
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(view_, nullptr, FALSE);
      break;
    case WM_MOUSEWHEEL: {
      // Wheel messages carry screen coordinates, unlike the other mouse messages here.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(view_, &p);
      zoom(GET_WHEEL_DELTA_WPARAM(wp) > 0 ? kZoomStep : 1 / kZoomStep, p);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      SetFocus(view_);
      // Capture keeps the moves and the button's release coming when the pointer leaves the window
      // during a drag.
      SetCapture(view_);
      dragging_ = true;
      dragX_ = at.x;
      dragY_ = at.y;
      hideTip();
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        // The plot follows the pointer, in time and in temperature.
        if (at.x != dragX_) pan((dragX_ - at.x) / plotW_);
        // Dragging down passes a positive share, which brings higher temperatures in at the top;
        // dragging right passes a negative one to pan and brings in earlier times.
        if (at.y != dragY_) panDegrees((at.y - dragY_) / plotH_);
        dragX_ = at.x;
        dragY_ = at.y;
      } else {
        hover(at);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      dragging_ = false;
      ReleaseCapture();
      return 0;
    // Another window can take the capture without a button release reaching this one, so the drag
    // ends here too.
    case WM_CAPTURECHANGED:
      dragging_ = false;
      break;
    case WM_MOUSELEAVE:
      hideTip();
      return 0;
    case WM_CONTEXTMENU:
      return 0;  // the right button pans
    case WM_KEYDOWN: {
      RECT r;
      GetClientRect(view_, &r);
      // Keys have no pointer position, so they zoom around the middle of the plot.
      const POINT middle{static_cast<int>(plotX_ + plotW_ / 2), static_cast<int>(plotY_ + plotH_ / 2)};
      switch (wp) {
        case VK_ADD:
        case VK_OEM_PLUS:
          zoom(kZoomStep, middle);
          return 0;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
          zoom(1 / kZoomStep, middle);
          return 0;
        case VK_HOME:
        case '0':
        case VK_NUMPAD0:
          reset();
          return 0;
        case VK_LEFT:
          pan(-0.1);
          return 0;
        case VK_RIGHT:
          pan(0.1);
          return 0;
        case VK_UP:
          panDegrees(0.1);
          return 0;
        case VK_DOWN:
          panDegrees(-0.1);
          return 0;
        default:
          break;
      }
      break;
    }
    // The keys have done their work in WM_KEYDOWN, so the characters made from them stop here.
    case WM_CHAR:
      return 0;
    default:
      break;
  }
  return DefSubclassProc(view_, msg, wp, lp);
}

}  // namespace kx5::win32
