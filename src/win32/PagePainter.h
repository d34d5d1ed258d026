#pragma once
// The core's pages painted with GDI, for printing and the log's chart: the same text runs,
// lines and shapes the PDF holds, in the fonts of the PDF's widths (Arial for Helvetica,
// Courier New bold for Courier-Bold).
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Page.h"

namespace kx5::win32 {

// Paints one page: `scale` device units a point, the page's top left corner at `origin`.
void PaintPage(HDC dc, const Page& page, double scale, POINT origin = {0, 0});

// Prints the pages as one job on the printer `dc`, a page a sheet, each scaled to fit the sheet's
// printable area. False when the printer refused the job or a page.
bool PrintPages(HDC dc, const std::wstring& jobName, const std::vector<Page>& pages);

}  // namespace kx5::win32
