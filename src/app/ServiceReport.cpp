#include "app/ServiceReport.h"

#include "app/TMain.h"
#include "services/ReportPages.h"

namespace kx5 {

namespace {

// What a drop-down shows: its chosen item.
std::string Shown(const Control& c) {
  const int i = c.itemIndex();
  if (c.kind() == ControlKind::ComboBox)
    return i >= 0 && i < static_cast<int>(c.items().size()) ? c.items()[static_cast<std::size_t>(i)]
                                                            : std::string();
  return c.text();
}

}  // namespace

void TMain::Raport1Click() {
  // A partial log is reported, marked on the first page and at the log's end: on site the
  // status and the configuration are worth keeping even when the log could not be had whole.
  ExportLogAs(
      "pdf", "Dokument PDF|*.pdf", kReportSaved,
      [this](const std::string& file, std::string& why) {
        const ServiceReport report = BuildServiceReport(*this, host.localTime());
        return ReportWriter ? ReportWriter(report, file, why) : WriteServiceReportPdf(report, file, why);
      },
      ReportFileName(host.localTime()));
}

LogChart WindowLogChart(const TMain& m) {
  std::optional<ChartThresholds> thresholds;
  if (const auto& held = m.config.HeldTempLimits)
    thresholds = ChartThresholds{ThresholdDegrees(held->min), ThresholdDegrees(held->max),
                                 held->fromFile ? ThresholdSource::File : ThresholdSource::Device};
  return BuildLogChart(m.log.records, thresholds);
}

// The window's report is of what it shows now: each field's control as it stands.
ServiceReport BuildServiceReport(const TMain& m, const LocalDateTime& now) {
  ReportInputs in;
  if (m.VersionKnown()) in.version = m.TextWersja.text();
  in.statusReplies = m.StatusReplyCount();
  in.status = m.LatestStatus();
  in.statusTime = m.LatestStatusTime();
  in.loggedIn = m.LoggedIn();
  in.smsLimit = m.config.Edit_LimitSMS.text();
  in.voiceLimit = m.config.Edit_LimitVoice.text();
  const ConfigView& c = m.config;
  in.cell = [&c](const FieldMeta& field, bool gridOfBoxes) {
    const Control& control = c.control(field.control);
    if (field.kind == FieldKind::Flag)
      return gridOfBoxes ? std::string(control.checked() ? "X" : "-")
                         : std::string(control.checked() ? "tak" : "nie");
    return Shown(control);
  };
  in.operatorShown = Shown(c.Combo_operator);
  if (const auto& held = c.HeldTempLimits)
    in.thresholds = ChartThresholds{ThresholdDegrees(held->min), ThresholdDegrees(held->max),
                                    held->fromFile ? ThresholdSource::File : ThresholdSource::Device};
  in.log = m.log.Downloaded();
  return BuildServiceReport(in, now);
}

}  // namespace kx5
