#include "report/PagePainter.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <variant>

namespace kx5 {

namespace {

QColor Q(Color c) { return QColor(c.r, c.g, c.b); }

// The PDF's standard fonts, or the fonts of their widths a system has in their place (Nimbus
// Sans and Nimbus Mono on Linux, Arial and Courier New on Windows): text measured for the PDF
// fits here as well.
QFont Font(PageFont face, double pixels) {
  QFont f(QString::fromLatin1(face == PageFont::Mono ? "Courier" : "Helvetica"));
  f.setStyleHint(face == PageFont::Mono ? QFont::Monospace : QFont::SansSerif);
  f.setBold(face != PageFont::Sans);  // the PDF's mono face is Courier-Bold
  f.setPixelSize(std::max(1, static_cast<int>(pixels + 0.5)));
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

struct Painter {
  QPainter& p;
  double s;
  QPointF P(PagePoint at) const { return {at.x * s, at.y * s}; }

  void operator()(const TextRun& t) const {
    p.setFont(Font(t.font, t.size * s));
    p.setPen(Q(t.color));
    p.drawText(P(t.at), QString::fromStdString(t.text));
  }
  void operator()(const PageLine& l) const {
    QPen pen(Q(l.color), l.width * s);
    if (l.dashed) pen.setDashPattern({3, 2});
    p.setPen(pen);
    p.drawLine(P(l.from), P(l.to));
  }
  void operator()(const PageRect& r) const {
    const QRectF box(r.x * s, r.y * s, r.width * s, r.height * s);
    if (r.filled) p.fillRect(box, Q(r.fill));
    if (r.framed) {
      p.setPen(QPen(Q(r.frame), r.lineWidth * s));
      p.setBrush(Qt::NoBrush);
      p.drawRect(box);
    }
  }
  void operator()(const PagePolyline& l) const {
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(l.points.size()));
    for (PagePoint at : l.points) points << P(at);
    QPen pen(Q(l.color), l.width * s);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(l.filled ? QBrush(Q(l.color)) : QBrush(Qt::NoBrush));
    if (l.closed || l.filled)
      p.drawPolygon(points);
    else
      p.drawPolyline(points);
    p.setBrush(Qt::NoBrush);
  }
  void operator()(const PageCircle& c) const {
    p.setPen(QPen(Q(c.color), 0.5 * s));
    p.setBrush(Q(c.color));
    p.drawEllipse(P(c.centre), c.radius * s, c.radius * s);
    p.setBrush(Qt::NoBrush);
  }
};

}  // namespace

void PaintPage(QPainter& painter, const Page& page, double scale) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const Painter draw{painter, scale};
  for (const PageItem& item : page.items) std::visit(draw, item);
  painter.restore();
}

bool PaintPages(QPagedPaintDevice& device, const std::vector<Page>& pages) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) device.newPage();
    // The page whole on the sheet: the printer's margins are in the page's own.
    const QRect area = painter.viewport();
    const double scale = std::min(area.width() / pages[i].width, area.height() / pages[i].height);
    PaintPage(painter, pages[i], scale);
  }
  painter.end();
  return true;
}

}  // namespace kx5
