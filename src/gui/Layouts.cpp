#include "gui/Layouts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/TMain.h"
#include "config/ConfigFields.h"
#include "gui/FormView.h"
#include "gui/Keyboard.h"
#include "gui/LayoutBuilder.h"
#include "gui/LayoutNames.h"
#include "gui/LogChartView.h"
#include "status/StatusFormat.h"

namespace kx5 {

namespace {

using namespace layout;

void BuildMenu(Form& form, QMenuBar* bar) {
  std::map<const Control*, QMenu*> menus;
  for (Control* c : form.controls()) {
    if (c->kind() != ControlKind::MenuItem) continue;
    QObject* made = nullptr;
    if (!c->parent()) {
      QMenu* menu = bar->addMenu(Q(c->text()));
      menus[c] = menu;
      made = menu;
    } else if (QMenu* menu = menus[c->parent()]) {
      made = menu->addAction(Q(c->text()));
    }
    if (!made) continue;
    made->setObjectName(Q(c->name()));
    // A setting that is on or off shows its state in the menu.
    if (auto* action = qobject_cast<QAction*>(made); action && c->name() == "Weryfikacja1")
      action->setCheckable(true);
    auto letter = kMnemonics.find(c->name());
    if (letter != kMnemonics.end()) made->setProperty(kMnemonicProperty, QChar(letter->second));
  }
}

QGroupBox* Group(Builder& b, const char* name, QWidget* parent) {
  return static_cast<QGroupBox*>(b.widget(name, parent));
}

void BuildLeftColumn(Builder& b, QWidget* content, QVBoxLayout* left) {
  QWidget* panel = b.widget("PanelKomunikacji", content);
  left->addWidget(panel);
  b.grid(panel, {{"ButtonCom", 0, 0},
                 {"ComCombo", 0, 1},
                 {"Button_polacz", 0, 2},
                 {"Edit_status", 0, 3},
                 {"SpeedButton1", 0, 4},
                 {"SpeedButton2", 0, 5},
                 {"Label_haslo", 1, 0},
                 {"Edit_haslo", 1, 1},
                 {"Button_rozlacz", 1, 2},
                 {"Edit_logon", 1, 3},
                 {"Icon_get", 1, 4},
                 {"Icon_put", 1, 5}});

  auto* options = new QHBoxLayout;
  options->setSpacing(kSpacing);
  left->addLayout(options);
  QGroupBox* opcje = Group(b, "GroupBox3", content);
  options->addWidget(opcje, 3);
  b.grid(opcje, {{"Button_zmiana_hasla", 0, 0},
                 {"ButtonResetlimit", 0, 1},
                 {"ButtonZegar", 0, 2},
                 {"ButtonRestart", 1, 0},
                 {"ButtonFirmware", 1, 1},
                 {"TextWersja", 1, 2}});
  QGroupBox* modem = Group(b, "GroupBox7", content);
  options->addWidget(modem, 2);
  b.grid(modem, {{"StatusBar", 0, 0, 1, 2}, {"LabelZd", 1, 0}, {"LabelSyg", 2, 0}, {"BarRSSI", 2, 1}});

  QGroupBox* stan = Group(b, "GroupBox6", content);
  left->addWidget(stan);
  auto* rows = new QVBoxLayout(stan);
  Builder::Tight(rows);
  auto* panels = new QGridLayout;
  panels->setSpacing(2);
  rows->addLayout(panels);
  b.grid(stan, panels,
         {{"PanelIN1", 0, 0},
          {"PanelIN2", 0, 1},
          {"PanelIN3", 0, 2},
          {"PanelIN4", 0, 3},
          {"PanelIN5", 0, 4},
          {"PanelPK", 0, 5},
          {"PanelOut2", 0, 6},
          {"PanelOut3", 0, 7},
          {"PanelOut4", 0, 8},
          {"PanelFab", 0, 9}});
  auto* readings = new QGridLayout;
  readings->setSpacing(kSpacing);
  rows->addLayout(readings);
  b.grid(stan, readings,
         {{"LabelTemp", 0, 0},
          {"Temp1", 0, 1},
          {"LabelUbat", 0, 2},
          {"Ubat", 0, 3},
          {"LabelUzs", 0, 4},
          {"Uzs", 0, 5}});
  readings->setColumnStretch(6, 1);

  left->addWidget(b.widget("ButtonKonfig", content));

  QGroupBox* log = Group(b, "GroupBox8", content);
  left->addWidget(log, 1);
  QGridLayout* grid = b.grid(log, {{"ButtonPobierz", 0, 0},
                                   {"ButtonSTOP", 0, 1},
                                   {"TempBar", 0, 2, 1, 2},
                                   {"ButtonEksportCsv", 0, 4},
                                   {"ButtonKasuj", 1, 0},
                                   {"ButtonCLR", 1, 1},
                                   {"Button1", 1, 2},
                                   {"ButtonZapisz", 1, 3},
                                   {"ButtonEksportPdf", 1, 4},
                                   {"LogTabs", 2, 0, 1, 5}});
  grid->setRowStretch(2, 1);
  // The log as text and as a chart, one tab each.
  auto* tabs = log->findChild<QTabWidget*>("LogTabs");
  tabs->setDocumentMode(true);
  QWidget* text = b.widget("TabTekst", tabs);
  tabs->addTab(text, Q(b.control("TabTekst").text()));
  b.grid(text, {{"trm", 0, 0}});
  QWidget* chartPage = b.widget("TabWykres", tabs);
  tabs->addTab(chartPage, Q(b.control("TabWykres").text()));
  auto* chart = new LogChartView(chartPage);
  chart->setObjectName("Wykres");
  // The chart takes the room the text has: its own sizes settle when it is first shown.
  chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  chart->setMinimumSize(0, 0);
  b.adopt(chart);
  MnemonicFocusesPage(tabs);
  auto* chartLayout = new QVBoxLayout(chartPage);
  Builder::Tight(chartLayout);
  chartLayout->addWidget(chart);
  log->findChild<QWidget*>("trm")->setMinimumHeight(log->fontMetrics().height() * 12);
}

void BuildPhones(Builder& b, QGroupBox* box) {
  QGridLayout* grid =
      b.grid(box, {{"LabelTel1", 0, 0},        {"Edit_Tel1", 0, 1, 1, 2},     {"LabelTel2", 1, 0},
                   {"Edit_Tel2", 1, 1, 1, 2},  {"LabelTel3", 2, 0},           {"Edit_Tel3", 2, 1, 1, 2},
                   {"LabelTel4", 3, 0},        {"Edit_Tel4", 3, 1, 1, 2},     {"LabelTel5", 4, 0},
                   {"Edit_Tel5", 4, 1, 1, 2},  {"LabelTel6", 5, 0},           {"Edit_Tel6", 5, 1, 1, 2},
                   {"LabelTel7", 6, 0},        {"Edit_Tel7", 6, 1, 1, 2},     {"LabelTel8", 7, 0},
                   {"Edit_Tel8", 7, 1, 1, 2},  {"LabelOperator", 8, 0},       {"Combo_operator", 8, 1, 1, 2},
                   {"LabelCentrum", 9, 0},     {"Edit_operator", 9, 1, 1, 2}, {"LabelPin", 10, 0, 1, 2},
                   {"Edit_pin", 10, 2},        {"LabelJakiStan", 11, 0},      {"JakiStan", 11, 1, 1, 2},
                   {"LabelLimitSMS", 12, 0},   {"LabelSMS", 12, 1},           {"Edit_LimitSMS", 12, 2},
                   {"LabelLimitVoice", 13, 0}, {"LabelVoice", 13, 1},         {"Edit_LimitVoice", 13, 2}});
  grid->setRowStretch(14, 1);
}

// The notification matrix of one tab: a row per telephone, a column per input.
void BuildMatrix(Builder& b, TMain& m, QWidget* page, ConfigView::Page which) {
  auto* grid = new QGridLayout(page);
  Builder::Tight(grid);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  const std::string tab = which == ConfigView::kSms ? "TabSMS" : "TabVoice";
  for (int input = 0; input < ConfigView::kMatrixRows; ++input) {
    auto* header = static_cast<QLabel*>(b.widget("Label" + tab + std::string(kMatrixRowParts[input]), page));
    header->setAlignment(Qt::AlignCenter);
    grid->addWidget(header, 0, input + 1, Qt::AlignCenter);
  }
  for (int phone = 1; phone <= ConfigView::kPhones; ++phone) {
    QWidget* label = b.widget("Label" + tab + "Tel" + std::to_string(phone), page);
    grid->addWidget(label, phone, 0, Qt::AlignRight | Qt::AlignVCenter);
    for (int input = 0; input < ConfigView::kMatrixRows; ++input) {
      QWidget* box = b.widget(m.config.MatrixBox(input, which, phone).name(), page);
      grid->addWidget(box, phone, input + 1, Qt::AlignCenter);
    }
  }
  grid->setRowStretch(ConfigView::kPhones + 1, 1);
  grid->setColumnStretch(ConfigView::kMatrixRows + 1, 1);
  ArrowKeysMoveThroughGrid(grid);
}

void BuildInputOptions(Builder& b, TMain& m, QGroupBox* box) {
  auto* rows = new QVBoxLayout(box);
  Builder::Tight(rows);
  auto* tabs = static_cast<QTabWidget*>(b.widget("TabSMSVoice", box));
  rows->addWidget(tabs);
  for (auto [name, which] :
       {std::pair{"TabSMS", ConfigView::kSms}, std::pair{"TabVoice", ConfigView::kVoice}}) {
    QWidget* page = b.widget(name, tabs);
    tabs->addTab(page, Q(m.config.control(name).text()));
    BuildMatrix(b, m, page, which);
  }
  MnemonicFocusesPage(tabs);
  auto* test = new QGridLayout;
  test->setSpacing(kSpacing);
  rows->addLayout(test);
  b.grid(box, test,
         {{"BoxAutoTest", 0, 0, 1, 4},
          {"EditAutotest", 1, 0, 1, 1, "BoxAutoTest"},
          {"IleTest", 1, 1},
          {"LabelIleTest", 1, 2}});
  test->setColumnStretch(3, 1);
  rows->addStretch(1);
}

void BuildOutputs(Builder& b, QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  Builder::Tight(grid);
  for (int i = 0; i < 4; ++i) {
    const OutputNames& names = kOutputNames[i];
    const std::string n = std::to_string(i + 1);
    auto* out = Group(b, names.group, box);
    grid->addWidget(out, 0, i);
    auto* cells = new QGridLayout(out);
    Builder::Tight(cells);
    b.grid(out, cells,
           {{names.labelOn, 0, 0},
            {names.on, 0, 1},
            {names.labelOff, 1, 0},
            {names.off, 1, 1},
            {names.normallyClosed, 2, 0},
            {names.monostable, 2, 1},
            {names.labelTime, 3, 0},
            {names.time, 3, 1},
            {names.labelTemp, 4, 0, 1, 2},
            {names.tempControl, 5, 0, 1, 2, names.labelTemp}},
           false, "OUT" + Q(n) + " ");
    cells->setRowStretch(6, 1);
  }
  auto* potw = new QGridLayout;
  potw->setSpacing(kSpacing);
  grid->addLayout(potw, 1, 0, 1, 4);
  b.grid(box, potw, {{"LabelPotw", 0, 0, 1, 3}, {"BoxPotw", 1, 0}, {"EditPotw", 1, 1, 1, 1, "LabelPotw"}});
  potw->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
}

void BuildTemperature(Builder& b, QGroupBox* box) {
  auto* grid = new QGridLayout(box);
  Builder::Tight(grid);
  b.grid(box, grid,
         {{"LabelWysoka", 0, 0},
          {"Edit_T1a", 0, 1},
          {"LabelNorma", 1, 0},
          {"Edit_T1ok", 1, 1},
          {"LabelNiska", 2, 0},
          {"Edit_T1n", 2, 1}});
  const char* settings[][4] = {{"LabelMax", "Edit_T1Max", "SpinButton1", "MAX"},
                               {"LabelMin", "Edit_T1Min", "SpinButton2", "MIN"},
                               {"LabelKorekta", "Edit_T1Korekta", "SpinButton3", "Korekta"},
                               {"LabelZapis", "TempZapisz", "SpinButton4", "Zapis"}};
  grid->setColumnMinimumWidth(2, 2 * kMargin);
  for (int row = 0; row < 4; ++row) {
    auto* label = static_cast<QLabel*>(b.widget(settings[row][0], box));
    QWidget* field = b.widget(settings[row][1], box);
    label->setBuddy(field);
    field->setAccessibleName(Spoken(b.captionOf(label)));
    grid->addWidget(label, row, 3);
    grid->addWidget(field, row, 4);
    grid->addWidget(b.spin(settings[row][2], box, field, settings[row][3]), row, 5, Qt::AlignLeft);
  }
  grid->setColumnStretch(6, 1);
}

void BuildInputs(Builder& b, QGroupBox* box) {
  b.grid(box, {{"LabelZalaczone", 0, 1}, {"LabelWylaczone", 0, 2}, {"LabelIN1", 1, 0},  {"Edit_IN1A", 1, 1},
               {"Edit_IN1N", 1, 2},      {"LabelIN2", 2, 0},       {"Edit_IN2A", 2, 1}, {"Edit_IN2N", 2, 2},
               {"LabelIN3", 3, 0},       {"Edit_IN3A", 3, 1},      {"Edit_IN3N", 3, 2}, {"LabelIN4", 4, 0},
               {"Edit_IN4A", 4, 1},      {"Edit_IN4N", 4, 2},      {"LabelIN5", 5, 0},  {"Edit_IN5A", 5, 1},
               {"Edit_IN5N", 5, 2},      {"LabelBateria", 6, 0},   {"Edit_ACa", 6, 1},  {"Edit_ACn", 6, 2},
               {"LabelZasilanie", 7, 0}, {"Edit_DCa", 7, 1},       {"Edit_DCn", 7, 2}},
         true);
}

// Whether `w` is `group` or lies inside it.
bool Inside(const QWidget* w, const QWidget* group) { return w == group || group->isAncestorOf(w); }

}  // namespace

int FieldWidth(const QWidget& field, int chars, bool digits) {
  const QFontMetrics fm = field.fontMetrics();
  // A number takes the width of its widest character; a text that of a typical message.
  static const QString kTypical = "Alarm: chłodnia nr 2, wyłączone zasilanie 230V";
  int perChar =
      digits ? std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QLatin1Char('+')))
             : std::max(fm.averageCharWidth(),
                        (fm.horizontalAdvance(kTypical) + int(kTypical.size()) - 1) / int(kTypical.size()));
  // A short text is often a code in capitals ("ZAL2"): room for the widest letter.
  if (!digits && chars <= 5) perChar = std::max(perChar, fm.horizontalAdvance(QLatin1Char('W')));
  // What the line edit needs round its text: the frame and the margins.
  const auto* edit = qobject_cast<const QLineEdit*>(&field);
  const int around = edit ? edit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) : 8;
  if (edit && edit->echoMode() != QLineEdit::Normal)
    perChar = std::max(perChar, fm.horizontalAdvance(QChar(0x25CF)));
  return chars * perChar + around;
}

MainLayout BuildMainLayout(TMain& m, QWidget* body, QMenuBar* menuBar, QStatusBar* statusBar) {
  Builder b(m);
  if (menuBar) BuildMenu(m, menuBar);
  if (statusBar) statusBar->addWidget(b.widget("PasekStanu", statusBar), 1);
  auto* columns = new QHBoxLayout(body);
  Builder::Tight(columns);
  // The left column stays in view; only the configuration groups beside it scroll.
  auto* leftColumn = new QWidget(body);
  auto* left = new QVBoxLayout(leftColumn);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(kSpacing);
  columns->addWidget(leftColumn);
  BuildLeftColumn(b, leftColumn, left);
  auto* scroll = new QScrollArea(body);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // not a stop of its own for Tab
  columns->addWidget(scroll, 1);

  // The configuration groups in two columns, so that all of them fit beside the
  // left column on a 1366 x 768 screen: the telephones over the notification
  // matrix, and the outputs over the temperature sensor over the input texts.
  auto* content = new QWidget;
  auto* groups = new QHBoxLayout(content);
  groups->setContentsMargins(0, 0, 0, 0);
  groups->setSpacing(kSpacing);
  auto* first = new QVBoxLayout;
  auto* second = new QVBoxLayout;
  for (QVBoxLayout* column : {first, second}) {
    column->setSpacing(kSpacing);
    groups->addLayout(column);
  }
  groups->addStretch(1);
  QGroupBox* phones = Group(b, "BoxTelefony", content);
  first->addWidget(phones);
  BuildPhones(b, phones);
  QGroupBox* inputOptions = Group(b, "BoxOpcjeWejsc", content);
  first->addWidget(inputOptions);
  BuildInputOptions(b, m, inputOptions);
  QGroupBox* outputs = Group(b, "BoxOpcjeWyjsc", content);
  second->addWidget(outputs);
  BuildOutputs(b, outputs);
  QGroupBox* temperature = Group(b, "BoxCzujnik", content);
  second->addWidget(temperature);
  BuildTemperature(b, temperature);
  QGroupBox* inputs = Group(b, "Boxwejscia", content);
  second->addWidget(inputs);
  BuildInputs(b, inputs);
  for (QVBoxLayout* column : {first, second}) column->addStretch(1);
  scroll->setWidget(content);

  // Tab goes through the left column down to "Konfiguracja", then through the
  // groups it shows, then the event log.
  const char* order[] = {"PanelKomunikacji", "GroupBox3",   "GroupBox7",     "GroupBox6",
                         "ButtonKonfig",     "BoxTelefony", "BoxOpcjeWejsc", "BoxOpcjeWyjsc",
                         "BoxCzujnik",       "Boxwejscia",  "GroupBox8"};
  std::vector<QWidget*> chain;
  for (const char* name : order) {
    const QWidget* group = body->findChild<QWidget*>(name);
    for (QWidget* w : b.created())
      if (Inside(w, group)) chain.push_back(w);
  }
  ChainTabOrder(chain);
  for (const char* page : {"TabSMS", "TabVoice"})
    GridIsOneTabStop(qobject_cast<QGridLayout*>(content->findChild<QWidget*>(page)->layout()));
  return {leftColumn, scroll};
}

}  // namespace kx5
