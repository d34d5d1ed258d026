/*
 * Turns a snapshot of values into the report's plain data, without measuring or drawing anything.
 * BuildServiceReport puts the status section before the configuration section, then adds the
 * chart, the log lines and the log's note. The status is worded here from the decoded reply, while
 * configuration cells come through the caller's in.cell callback, so the same tables serve any
 * source of values; ConfigurationCell and OperatorOf work such texts out from a Configuration.
 * Nothing is kept between calls.
 */
#include "services/Report.h"

#include <algorithm>
#include <cstdio>

#include "config/ConfigCatalogue.h"
#include "status/StatusFormat.h"

namespace kx5 {

namespace {

// The window's labels the report names its rows by.
constexpr char kModemGroup[] = "Modem GSM";
constexpr char kTemperatureLabel[] = "Temp.";
constexpr char kBatteryLabel[] = "Bateria";
constexpr char kSupplyLabel[] = "Zasilacz 5V";
constexpr char kSignalLabel[] = "Syg. GSM";
constexpr char kOperatorLabel[] = "Operator GSM";
// Matched against FieldMeta::control and never shown: it finds the SMS centre's field and marks
// where the operator row goes.
constexpr char kOperatorControl[] = "Edit_operator";

// A four-digit year gives 19 characters, well inside the buffer; snprintf would cut longer text,
// not overrun it.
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
ReportSection StatusSection(const ReportInputs& in) {
  ReportSection s{"Stan urządzenia", {}};
  const std::string version = in.version.value_or("nieznana");
  // Without a reply in.status holds no reading, so the section ends here. The version is still
  // listed because it arrives separately from the status.
  if (in.statusReplies == 0) {
    s.tables.push_back({"", {}, {{"Odczyt stanu", "brak odczytu"}, {"Wersja", version}}});
    return s;
  }
  const StatusReply& reply = in.status;
  const StatusRecord& r = reply.record;
  // The text is an argument, so it is formatted even when the part is missing and then dropped:
  // the formatters below must cope with values no reply has set.
  const auto known = [&](StatusPart part, std::string text) {
    return reply.carries(part) ? std::move(text) : std::string(kUnknown);
  };
  std::string read = DateTimeText(in.statusTime);
  // Read before the link went: the values are of that moment, not of now.
  if (!in.loggedIn) read += " (ostatni odczyt przed rozłączeniem; urządzenie nie jest połączone)";
  s.tables.push_back({"", {}, {{"Odczyt stanu", read}}});
  // Starts with one empty row, which the loops fill through rows[0] in step with the header; each
  // heading needs exactly one cell.
  ReportTable ports{"Stan", {}, {{}}};
  for (int i = 0; i < StatusRecord::kInputs; ++i) {
    ports.header.push_back("In" + std::to_string(i + 1));
    ports.rows[0].emplace_back(known(StatusPart::Ports, OnOff(r.inputs[static_cast<std::size_t>(i)])));
  }
  for (int i = 0; i < StatusRecord::kOutputs; ++i) {
    ports.header.push_back("Out" + std::to_string(i + 1));
    // Out1 to Out3 (i = 0 to 2) are known from the Ports part, any later output from Events, like
    // F below.
    ports.rows[0].emplace_back(
        known(i < 3 ? StatusPart::Ports : StatusPart::Events, OnOff(r.outputs[static_cast<std::size_t>(i)])));
  }
  ports.header.push_back("F");
  ports.rows[0].emplace_back(known(StatusPart::Events, OnOff(r.f)));
  s.tables.push_back(ports);

  // The mask & 3 keeps the index inside these four entries: a state of 6 reads entry 2, "
  // (wysoka)". The suffix depends on the States part alone, not on whether the reading itself
  // came.
  static constexpr const char* kTemperatureStates[] = {"", " (normalna)", " (wysoka)", " (niska)"};
  s.tables.push_back(
      {"",
       {},
       {{kTemperatureLabel,
         known(StatusPart::Temperature, FormatStatusTemperature(r.temperatureReading)) +
             (reply.carries(StatusPart::States) ? kTemperatureStates[r.temperatureState & 3] : "")},
        {kBatteryLabel, known(StatusPart::Battery, FormatSupplyVoltage(r.batteryReading)) +
                            (reply.carries(StatusPart::States) ? " (" + Good(r.batteryGood) + ")" : "")},
        {kSupplyLabel, known(StatusPart::Supply, FormatSupplyVoltage(r.supplyReading)) +
                           (reply.carries(StatusPart::States) ? " (" + Good(r.supplyGood) + ")" : "")}}});
  // A state without a text of its own is shown as "nieznany" with its code, so the number is not
  // lost. Below, a signal of 99 is reported as no reading instead of being scaled to the 20
  // positions.
  const std::string modem = ModemStateText(r.modemState);
  s.tables.push_back(
      {kModemGroup,
       {},
       {{"Stan modemu", known(StatusPart::Modem, modem.empty() ? std::string(kUnknown) + " (kod " +
                                                                     std::to_string(r.modemState) + ")"
                                                               : modem)},
        {"Zdarzenia", known(StatusPart::Events, std::to_string(r.eventsWaiting))},
        {kSignalLabel,
         known(StatusPart::Signal, r.signal == 99 ? std::string("brak odczytu")
                                                  : std::to_string(SignalBarPosition(r.signal)) + " / 20")},
        {"SMS", known(StatusPart::Sms, std::to_string(r.smsUsed) + " z " + in.smsLimit)},
        {"Voice", known(StatusPart::Voice, std::to_string(r.voiceUsed) + " z " + in.voiceLimit)}}});
  s.tables.push_back({"", {}, {{"Wersja", version}}});
  return s;
}

// A grid as the window lays it out: its rows and columns in the order the fields come.
ReportTable Grid(const ReportInputs& in, const std::vector<const FieldMeta*>& fields, std::string title) {
  // `fields` must not be empty, as its first entry gives the corner heading; ConfigSection creates
  // a grid only together with its first field.
  ReportTable grid{std::move(title), {fields.front()->corner}, {}};
  std::vector<std::string> rows;
  // One field that is not a flag turns the whole grid to "tak" and "nie", so the two styles never
  // mix in a table.
  const bool boxes = std::all_of(fields.begin(), fields.end(),
                                 [](const FieldMeta* f) { return f->kind == FieldKind::Flag; });
  for (const FieldMeta* f : fields) {
    // The search skips the corner, so a column with the same text as the corner still gets its
    // heading.
    if (std::find(grid.header.begin() + 1, grid.header.end(), f->column) == grid.header.end())
      grid.header.push_back(f->column);
    // `rows` runs parallel to grid.rows: the position of a label here is the index of its cells
    // there.
    auto row = std::find(rows.begin(), rows.end(), f->row);
    if (row == rows.end()) {
      rows.push_back(f->row);
      grid.rows.push_back({ReportCell(f->row)});
      // push_back may have moved the vector's storage, so the iterator is taken again.
      row = rows.end() - 1;
    }
    // Cells are appended, not placed by column: a row matches the headings only if its fields come
    // in the heading order with none left out.
    grid.rows[static_cast<std::size_t>(row - rows.begin())].emplace_back(in.cell(*f, boxes));
  }
  return grid;
}

// The configuration group by group, from the field table: each grid of the window as
// a table, then the fields of their own, each under its label.
ReportSection ConfigSection(const ReportInputs& in) {
  ReportSection s{"Konfiguracja", {}};
  for (FieldGroup group : {FieldGroup::Phones, FieldGroup::Inputs, FieldGroup::Notify, FieldGroup::Outputs,
                           FieldGroup::Temperature}) {
    const std::string caption(GroupCaption(group));
    // gridNames[i] names grids[i]; both grow together, in the order the field table first mentions
    // each grid.
    std::vector<std::string> gridNames;
    std::vector<std::vector<const FieldMeta*>> grids;
    ReportTable own{"", {}, {}};
    for (const FieldMeta& f : ConfigFields()) {
      if (f.group != group) continue;
      // A field without a row label belongs to no grid and becomes a label and value pair.
      if (f.row.empty()) {
        // The operator list only helps to fill in the centre's number: the window's, not the device's.
        if (f.control == kOperatorControl) own.rows.push_back({kOperatorLabel, in.operatorShown});
        own.rows.push_back({f.label, in.cell(f, false)});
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
    // A named grid is titled "caption: name", an unnamed one by the caption alone.
    for (std::size_t i = 0; i < grids.size(); ++i)
      s.tables.push_back(Grid(in, grids[i], gridNames[i].empty() ? caption : caption + ": " + gridNames[i]));
    // The single fields follow the grids wherever they stood in the field table. They carry the
    // group's caption only when no grid above has shown it.
    if (!own.rows.empty()) {
      if (grids.empty()) own.title = caption;
      s.tables.push_back(std::move(own));
    }
  }
  return s;
}

}  // namespace

// Flags are settled first, from the number alone. A choice with a negative number has no item
// selected and gives an empty cell, without asking the field to show it.
std::string ConfigurationCell(const Configuration& config, const FieldMeta& field, bool gridOfBoxes) {
  const FieldValue v = field.get(config);
  if (field.kind == FieldKind::Flag) return gridOfBoxes ? (v.number ? "X" : "-") : (v.number ? "tak" : "nie");
  if (field.kind == FieldKind::Choice && v.number < 0) return {};
  return field.show(v);
}

// Compares the number as the field shows it, character for character, and the first match wins.
// The loop stops before kOtherOperator, which is the fallback entry and is not compared.
std::string OperatorOf(const Configuration& config) {
  const FieldMeta* centre = FieldOfControl(kOperatorControl);
  const std::string number = centre ? centre->show(config) : std::string();
  for (int i = 0; i < kOtherOperator; ++i)
    if (OperatorSmsCentres[static_cast<std::size_t>(i)].number == number)
      return std::string(OperatorSmsCentres[static_cast<std::size_t>(i)].item);
  return std::string(OperatorSmsCentres[kOtherOperator].item);
}

std::string ReportFileName(const LocalDateTime& now) {
  char name[40];
  std::snprintf(name, sizeof name, "raport_%04d-%02d-%02d.pdf", now.year, now.month, now.day);
  return name;
}

// in.cell must be set: the configuration section calls it for each field it lists, and an empty
// std::function throws std::bad_function_call.
ServiceReport BuildServiceReport(const ReportInputs& in, const LocalDateTime& now) {
  ServiceReport r;
  r.title = kReportTitle;
  r.date = DateTimeText(now);
  r.sections.push_back(StatusSection(in));
  r.sections.push_back(ConfigSection(in));
  r.chart = BuildLogChart(in.log.records, in.thresholds);
  r.log = in.log.Lines();  // what the device sent, not what was typed into the view
  r.logNote = in.log.PartialNote();
  return r;
}

}  // namespace kx5
