#pragma once
// The service report painted as a PDF: vector text in a font with the Polish
// letters, selectable and searchable. Needs a QGuiApplication (fonts); kx5ctl
// makes one on the "offscreen" platform.
#include <QByteArray>
#include <QRectF>
#include <string>

#include "app/ServiceReport.h"

class QPainter;

namespace kx5 {

// The PDF document of the report.
QByteArray ServiceReportPdf(const ServiceReport& report);

// Writes the report; a file that cannot be written is left as it was and `why` says why.
bool WriteServiceReportPdf(const ServiceReport& report, const std::string& file, std::string& why);

// The chart in `area`: axes, the temperature line, the thresholds, the markers.
void PaintLogChart(QPainter& painter, const QRectF& area, const LogChart& chart);

}  // namespace kx5
