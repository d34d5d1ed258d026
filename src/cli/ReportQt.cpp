// The service report of the Qt build. Its PDF needs fonts, which a QGuiApplication
// brings, on the "offscreen" platform: no display. It is made only when a report
// is written, so that every other command starts without Qt.
#include <QGuiApplication>

#include "cli/Report.h"
#include "report/ReportPdf.h"

namespace kx5::cli {

struct ReportSupport::Painter {
  std::unique_ptr<QGuiApplication> app;
};

ReportSupport::ReportSupport(int& argc, char** argv)
    : argc_(argc), argv_(argv), painter_(std::make_unique<Painter>()) {}

ReportSupport::~ReportSupport() = default;

bool ReportSupport::inThisBuild() { return true; }

ReportWriter ReportSupport::writer() {
  return [this](const ServiceReport& report, const std::string& file, std::string& why) {
    if (!painter_->app) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      painter_->app = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    return WriteServiceReportPdf(report, file, why);
  };
}

}  // namespace kx5::cli
