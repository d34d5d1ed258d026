#include "app/ServiceReport.h"

#include <cstdio>

#include "app/TMain.h"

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

// The window's column captions of the matrices, by the parts of their names.
constexpr const char* kMatrixColumns[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "T2", "T3"};

std::string Mark(const Control& box) { return box.checked() ? "tak" : "nie"; }

// A caption as the report prints it: without the colon a label ends with.
std::string Caption(std::string text) {
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

ReportSection StatusSection(const TMain& m) {
  ReportSection s{"Stan urządzenia", {}};
  const StatusView& st = m.status;
  if (m.StatusReplyCount() == 0) {
    s.tables.push_back({"", {}, {{ReportCell("Stan nie został odczytany")}}});
    return s;
  }
  ReportTable panels{"Stan", {}, {{}}};
  for (const Control* p : st.panels) {
    panels.header.push_back(p->text());
    const bool lime = p->color() == clLime, red = p->color() == clRed;
    panels.rows[0].push_back(ReportCell(lime ? "zielony" : red ? "czerwony" : "szary", p->color()));
  }
  s.tables.push_back(panels);
  s.tables.push_back({"",
                      {},
                      {{Caption(st.LabelTemp.text()), st.Temp1.text()},
                       {Caption(st.LabelUbat.text()), st.Ubat.text()},
                       {Caption(st.LabelUzs.text()), st.Uzs.text()}}});
  s.tables.push_back({Label(m, "GroupBox7"),
                      {},
                      {{"Stan modemu", st.StatusBar.text()},
                       {"Zdarzenia", st.LabelZd.text()},
                       {Caption(st.LabelSyg.text()), std::to_string(st.BarRSSI.position()) + " / 20"},
                       {"SMS", st.LabelSMS.text() + " " + m.config.Edit_LimitSMS.text()},
                       {"Voice", st.LabelVoice.text() + " " + m.config.Edit_LimitVoice.text()}}});
  if (!m.TextWersja.text().empty()) s.tables.push_back({"", {}, {{"Wersja", m.TextWersja.text()}}});
  return s;
}

ReportSection ConfigSection(const TMain& m) {
  const ConfigView& c = m.config;
  ReportSection s{"Konfiguracja", {}};

  ReportTable phones{m.BoxTelefony.text(), {}, {}};
  for (const PhoneRow& phone : c.phones) phones.rows.push_back({phone.label.text(), phone.number.text()});
  for (auto [label, field] : {std::pair{&c.LabelOperator, &c.Combo_operator},
                              {&c.LabelCentrum, &c.Edit_operator},
                              {&c.LabelPin, &c.Edit_pin},
                              {&c.LabelJakiStan, &c.JakiStan},
                              {&c.LabelLimitSMS, &c.Edit_LimitSMS},
                              {&c.LabelLimitVoice, &c.Edit_LimitVoice}})
    phones.rows.push_back({Caption(label->text()), Shown(*field)});
  s.tables.push_back(phones);

  ReportTable texts{m.Boxwejscia.text(), {"", c.LabelZalaczone.text(), c.LabelWylaczone.text()}, {}};
  for (const TextRow& row : c.inputRows)
    texts.rows.push_back({row.label.text(), row.on.text(), row.off.text()});
  s.tables.push_back(texts);

  // The matrices as the window shows them: the telephones as rows, the events as columns.
  for (auto [page, tab] :
       {std::pair{ConfigView::kSms, &c.TabSMS}, std::pair{ConfigView::kVoice, &c.TabVoice}}) {
    ReportTable grid{m.BoxOpcjeWejsc.text() + ": " + tab->text(), {"Telefon"}, {}};
    for (const char* part : kMatrixColumns) grid.header.push_back(Label(m, "Label" + tab->name() + part));
    for (int phone = 1; phone <= ConfigView::kPhones; ++phone) {
      std::vector<ReportCell> cells{ReportCell(std::to_string(phone))};
      for (int row = 0; row < ConfigView::kMatrixRows; ++row)
        cells.emplace_back(c.MatrixBox(row, page, phone).checked() ? "X" : "-");
      grid.rows.push_back(std::move(cells));
    }
    s.tables.push_back(grid);
  }
  s.tables.push_back({"",
                      {},
                      {{c.BoxAutoTest.text(), Mark(c.BoxAutoTest)},
                       {"Treść automatycznego SMS", c.EditAutotest.text()},
                       {"Co ile godzin", c.IleTest.text() + " " + c.LabelIleTest.text()}}});

  ReportTable outputs{
      m.BoxOpcjeWyjsc.text(), {""}, {{"Zał."}, {"Wył."}, {"NC"}, {"M/B"}, {"T [s]"}, {"Temp. steruje"}}};
  for (const OutputGroup& out : c.outputs) {
    outputs.header.push_back(out.group.text());
    outputs.rows[0].emplace_back(out.on.text());
    outputs.rows[1].emplace_back(out.off.text());
    outputs.rows[2].emplace_back(Mark(out.normallyClosed));
    outputs.rows[3].emplace_back(Mark(out.monostable));
    outputs.rows[4].emplace_back(out.time.text());
    outputs.rows[5].emplace_back(Shown(out.tempControl));
  }
  s.tables.push_back(outputs);
  s.tables.push_back(
      {"", {}, {{c.LabelPotw.text(), c.EditPotw.text()}, {c.BoxPotw.text(), Mark(c.BoxPotw)}}});

  s.tables.push_back({m.BoxCzujnik.text(),
                      {},
                      {{c.LabelWysoka.text(), c.Edit_T1a.text()},
                       {c.LabelNorma.text(), c.Edit_T1ok.text()},
                       {c.LabelNiska.text(), c.Edit_T1n.text()},
                       {c.LabelMax.text(), c.Edit_T1Max.text()},
                       {c.LabelMin.text(), c.Edit_T1Min.text()},
                       {c.LabelKorekta.text(), c.Edit_T1Korekta.text()},
                       {c.LabelZapis.text(), c.TempZapisz.text()}}});
  return s;
}

}  // namespace

void TMain::Raport1Click() {
  // A partial log is reported, marked on the first page and at the log's end: on site the
  // status and the configuration are worth keeping even when the log could not be had whole.
  ExportLogAs(
      "pdf", "Dokument PDF|*.pdf", "Zapisano raport serwisowy",
      [this](const std::string& file, std::string& why) {
        if (!ReportWriter) {
          why = "brak modułu PDF";
          return false;
        }
        return ReportWriter(BuildServiceReport(*this, host.localTime()), file, why);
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
  if (m.config.TempLimitsKnown)
    thresholds = ChartThresholds{ThresholdDegrees(m.config.TempMin), ThresholdDegrees(m.config.TempMax)};
  return BuildLogChart(m.log.records, thresholds);
}

ServiceReport BuildServiceReport(const TMain& m, const LocalDateTime& now) {
  ServiceReport r;
  r.title = kReportTitle;
  char date[40];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  r.date = date;
  r.sections.push_back(StatusSection(m));
  r.sections.push_back(ConfigSection(m));
  r.chart = WindowLogChart(m);
  r.log = m.log.lines.lines();
  r.logNote = m.log.PartialNote();
  return r;
}

}  // namespace kx5
