#include "app/ServiceReport.h"

#include <algorithm>
#include <cstdio>

#include "app/ReportPages.h"
#include "app/TMain.h"
#include "config/ConfigFields.h"
#include "status/StatusFormat.h"

namespace kx5 {

namespace {

std::string Label(const Form& form, const std::string& name) {
  const Control* c = form.find(name);
  return c ? c->text() : name;
}

// What a drop-down shows: its chosen item.
std::string Shown(const Control& c) {
  const int i = c.itemIndex();
  if (c.kind() == ControlKind::ComboBox)
    return i >= 0 && i < static_cast<int>(c.items().size()) ? c.items()[static_cast<std::size_t>(i)]
                                                            : std::string();
  return c.text();
}

std::string Mark(const Control& box) { return box.checked() ? "tak" : "nie"; }

// A caption as the report prints it: without the colon a label ends with.
std::string Caption(std::string text) {
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string DateTimeText(const LocalDateTime& t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

constexpr char kUnknown[] = "nieznany";

std::string OnOff(bool on) { return on ? "włączone" : "wyłączone"; }
std::string Good(bool good) { return good ? "w normie" : "poza normą"; }

// The status as the device last sent it, in words read from the record (not from the window's
// colours), with the time it was read; what the reply did not carry is unknown.
ReportSection StatusSection(const TMain& m) {
  ReportSection s{"Stan urządzenia", {}};
  const std::string version = m.VersionKnown() ? m.TextWersja.text() : "nieznana";
  if (m.StatusReplyCount() == 0) {
    s.tables.push_back({"", {}, {{"Odczyt stanu", "brak odczytu"}, {"Wersja", version}}});
    return s;
  }
  const StatusReply& reply = m.LatestStatus();
  const StatusRecord& r = reply.record;
  const auto known = [&](StatusPart part, std::string text) {
    return reply.carries(part) ? std::move(text) : std::string(kUnknown);
  };
  std::string read = DateTimeText(m.LatestStatusTime());
  // Read before the link went: the values are of that moment, not of now.
  if (!m.LoggedIn()) read += " (ostatni odczyt przed rozłączeniem; urządzenie nie jest połączone)";
  s.tables.push_back({"", {}, {{"Odczyt stanu", read}}});

  ReportTable ports{"Stan", {}, {{}}};
  for (int i = 0; i < StatusRecord::kInputs; ++i) {
    ports.header.push_back("In" + std::to_string(i + 1));
    ports.rows[0].emplace_back(known(StatusPart::Ports, OnOff(r.inputs[static_cast<std::size_t>(i)])));
  }
  for (int i = 0; i < StatusRecord::kOutputs; ++i) {
    ports.header.push_back("Out" + std::to_string(i + 1));
    ports.rows[0].emplace_back(
        known(i < 3 ? StatusPart::Ports : StatusPart::Events, OnOff(r.outputs[static_cast<std::size_t>(i)])));
  }
  ports.header.push_back("F");
  ports.rows[0].emplace_back(known(StatusPart::Events, OnOff(r.f)));
  s.tables.push_back(ports);

  static constexpr const char* kTemperatureStates[] = {"", " (normalna)", " (wysoka)", " (niska)"};
  const StatusView& st = m.status;
  s.tables.push_back(
      {"",
       {},
       {{Caption(st.LabelTemp.text()),
         known(StatusPart::Temperature, FormatStatusTemperature(r.temperatureReading)) +
             (reply.carries(StatusPart::States) ? kTemperatureStates[r.temperatureState & 3] : "")},
        {Caption(st.LabelUbat.text()),
         known(StatusPart::Battery, FormatSupplyVoltage(r.batteryReading)) +
             (reply.carries(StatusPart::States) ? " (" + Good(r.batteryGood) + ")" : "")},
        {Caption(st.LabelUzs.text()),
         known(StatusPart::Supply, FormatSupplyVoltage(r.supplyReading)) +
             (reply.carries(StatusPart::States) ? " (" + Good(r.supplyGood) + ")" : "")}}});
  const std::string modem = ModemStateText(r.modemState);
  s.tables.push_back(
      {Label(m, "GroupBox7"),
       {},
       {{"Stan modemu", known(StatusPart::Modem, modem.empty() ? std::string(kUnknown) + " (kod " +
                                                                     std::to_string(r.modemState) + ")"
                                                               : modem)},
        {"Zdarzenia", known(StatusPart::Events, std::to_string(r.eventsWaiting))},
        {Caption(st.LabelSyg.text()),
         known(StatusPart::Signal, r.signal == 99 ? std::string("brak odczytu")
                                                  : std::to_string(SignalBarPosition(r.signal)) + " / 20")},
        {"SMS", known(StatusPart::Sms, std::to_string(r.smsUsed) + " z " + m.config.Edit_LimitSMS.text())},
        {"Voice",
         known(StatusPart::Voice, std::to_string(r.voiceUsed) + " z " + m.config.Edit_LimitVoice.text())}}});
  s.tables.push_back({"", {}, {{"Wersja", version}}});
  return s;
}

// A field's cell as the window shows it now: its text, its chosen item, its box.
// The boxes of a grid of boxes (the matrices) read "X" and "-"; elsewhere "tak" and "nie".
std::string Cell(const ConfigView& c, const FieldMeta& field, bool gridOfBoxes) {
  const Control& control = c.control(field.control);
  if (field.kind == FieldKind::Flag) return gridOfBoxes ? (control.checked() ? "X" : "-") : Mark(control);
  return Shown(control);
}

// A grid as the window lays it out: its rows and columns in the order the fields come.
ReportTable Grid(const ConfigView& c, const std::vector<const FieldMeta*>& fields, std::string title) {
  ReportTable grid{std::move(title), {fields.front()->corner}, {}};
  std::vector<std::string> rows;
  const bool boxes = std::all_of(fields.begin(), fields.end(),
                                 [](const FieldMeta* f) { return f->kind == FieldKind::Flag; });
  for (const FieldMeta* f : fields) {
    if (std::find(grid.header.begin() + 1, grid.header.end(), f->column) == grid.header.end())
      grid.header.push_back(f->column);
    auto row = std::find(rows.begin(), rows.end(), f->row);
    if (row == rows.end()) {
      rows.push_back(f->row);
      grid.rows.push_back({ReportCell(f->row)});
      row = rows.end() - 1;
    }
    grid.rows[static_cast<std::size_t>(row - rows.begin())].emplace_back(Cell(c, *f, boxes));
  }
  return grid;
}

// The configuration group by group, from the field table: each grid of the window as
// a table, then the fields of their own, each under its label.
ReportSection ConfigSection(const TMain& m) {
  const ConfigView& c = m.config;
  ReportSection s{"Konfiguracja", {}};
  for (FieldGroup group : {FieldGroup::Phones, FieldGroup::Inputs, FieldGroup::Notify, FieldGroup::Outputs,
                           FieldGroup::Temperature}) {
    const std::string caption(GroupCaption(group));
    std::vector<std::string> gridNames;
    std::vector<std::vector<const FieldMeta*>> grids;
    ReportTable own{"", {}, {}};
    for (const FieldMeta& f : ConfigFields()) {
      if (f.group != group) continue;
      if (f.row.empty()) {
        // The operator list only helps to fill in the centre's number: the window's, not the device's.
        if (f.control == c.Edit_operator.name())
          own.rows.push_back({Caption(c.LabelOperator.text()), Shown(c.Combo_operator)});
        own.rows.push_back({f.label, Cell(c, f, false)});
        continue;
      }
      auto at = std::find(gridNames.begin(), gridNames.end(), f.grid);
      if (at == gridNames.end()) {
        gridNames.push_back(f.grid);
        grids.emplace_back();
        at = gridNames.end() - 1;
      }
      grids[static_cast<std::size_t>(at - gridNames.begin())].push_back(&f);
    }
    for (std::size_t i = 0; i < grids.size(); ++i)
      s.tables.push_back(Grid(c, grids[i], gridNames[i].empty() ? caption : caption + ": " + gridNames[i]));
    if (!own.rows.empty()) {
      if (grids.empty()) own.title = caption;
      s.tables.push_back(std::move(own));
    }
  }
  return s;
}

}  // namespace

void TMain::Raport1Click() {
  // A partial log is reported, marked on the first page and at the log's end: on site the
  // status and the configuration are worth keeping even when the log could not be had whole.
  ExportLogAs(
      "pdf", "Dokument PDF|*.pdf", "Zapisano raport serwisowy",
      [this](const std::string& file, std::string& why) {
        const ServiceReport report = BuildServiceReport(*this, host.localTime());
        return ReportWriter ? ReportWriter(report, file, why) : WriteServiceReportPdf(report, file, why);
      },
      ReportFileName(host.localTime()));
}

std::string ReportFileName(const LocalDateTime& now) {
  char name[40];
  std::snprintf(name, sizeof name, "raport_%04d-%02d-%02d.pdf", now.year, now.month, now.day);
  return name;
}

LogChart WindowLogChart(const TMain& m) {
  std::optional<ChartThresholds> thresholds;
  if (const auto& held = m.config.HeldTempLimits)
    thresholds = ChartThresholds{ThresholdDegrees(held->min), ThresholdDegrees(held->max),
                                 held->fromFile ? ThresholdSource::File : ThresholdSource::Device};
  return BuildLogChart(m.log.records, thresholds);
}

ServiceReport BuildServiceReport(const TMain& m, const LocalDateTime& now) {
  ServiceReport r;
  r.title = kReportTitle;
  r.date = DateTimeText(now);
  r.sections.push_back(StatusSection(m));
  r.sections.push_back(ConfigSection(m));
  r.chart = WindowLogChart(m);
  r.log = m.log.DownloadedLines();  // what the device sent, not what was typed into the view
  r.logNote = m.log.PartialNote();
  return r;
}

}  // namespace kx5
