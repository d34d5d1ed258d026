#pragma once
// The core's pages painted with QPainter, for the window's printing: the same
// text runs, lines and shapes the PDF holds, in fonts of the same widths.
#include <vector>

#include "platform/Page.h"

class QPainter;
class QPagedPaintDevice;

namespace kx5 {

// Paints one page; `scale` device units a point, the page's top left corner at the painter's origin.
void PaintPage(QPainter& painter, const Page& page, double scale);

// Paints the pages on a printer or other paged device, one a sheet, each scaled to fit its paint
// area. False when the device cannot be painted on.
bool PaintPages(QPagedPaintDevice& device, const std::vector<Page>& pages);

}  // namespace kx5
