/*
 * Builds the tables that say which control stands in which row and column of the main window and
 * the dialogs, and derives from them what a front-end needs beyond positions. The tables are plain
 * data: areas hold grids, grids hold cells, and a cell's name is looked up again as an area or a
 * tab control to go deeper. The configuration fields bring their own cells from their metadata, so
 * those groups follow `ConfigFields`. Each table is built on first use and then only read; the
 * order of Tab, the labels and the spoken names are worked out from it, the last two together with
 * a form's controls.
 */
#include "layout/WindowLayout.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <tuple>

#include "config/ConfigFields.h"
#include "config/ConfigView.h"
#include "config/TempFormat.h"

namespace kx5::layout {

namespace {

// A grid of these cells with everything else at its default; stretch, gaps and flags are set on
// the result. A cell's numbers are row, column, rows spanned and columns spanned.
Grid G(std::vector<Cell> cells) {
  Grid grid;
  grid.cells = std::move(cells);
  return grid;
}

Area LeftColumn() {
  Grid grid = G({{"PanelKomunikacji", 0, 0, 1, 2},
                 {"GroupBox3", 1, 0},
                 {"GroupBox7", 1, 1},
                 {"GroupBox6", 2, 0, 1, 2},
                 {"ButtonKonfig", 3, 0, 1, 2},
                 {"GroupBox8", 4, 0, 1, 2}});
  // Row 4 is the event log's group: it alone takes the height left over. The two columns share
  // spare width 3 to 2, so 50 pixels become 30 and 20.
  grid.rowStretch = {{4, 1}};
  grid.colStretch = {{0, 3}, {1, 2}};
  return {"@left", {grid}};
}

std::vector<Area> LeftGroups() {
  std::vector<Area> areas;
  areas.push_back({"PanelKomunikacji",
                   {G({{"ButtonCom", 0, 0},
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
                       {"Icon_put", 1, 5}})}});
  areas.push_back({"GroupBox3",
                   {G({{"Button_zmiana_hasla", 0, 0},
                       {"ButtonResetlimit", 0, 1},
                       {"ButtonZegar", 0, 2},
                       {"ButtonRestart", 1, 0},
                       {"ButtonFirmware", 1, 1},
                       {"TextWersja", 1, 2}})}});
  areas.push_back(
      {"GroupBox7",
       {G({{"StatusBar", 0, 0, 1, 2}, {"LabelZd", 1, 0}, {"LabelSyg", 2, 0}, {"BarRSSI", 2, 1}})}});
  Grid lamps = G({{"PanelIN1", 0, 0},
                  {"PanelIN2", 0, 1},
                  {"PanelIN3", 0, 2},
                  {"PanelIN4", 0, 3},
                  {"PanelIN5", 0, 4},
                  {"PanelPK", 0, 5},
                  {"PanelOut2", 0, 6},
                  {"PanelOut3", 0, 7},
                  {"PanelOut4", 0, 8},
                  {"PanelFab", 0, 9}});
  // A grid of its own under the lamps, so that the columns of the two rows need not line up.
  Grid readings = G({{"LabelTemp", 0, 0},
                     {"Temp1", 0, 1},
                     {"LabelUbat", 0, 2},
                     {"Ubat", 0, 3},
                     {"LabelUzs", 0, 4},
                     {"Uzs", 0, 5}});
  // No cell stands in column 6: it takes the spare width and keeps the readings together at the
  // left.
  readings.colStretch = {{6, 1}};
  areas.push_back({"GroupBox6", {lamps, readings}});
  Grid log = G({{"ButtonPobierz", 0, 0},
                {"ButtonSTOP", 0, 1},
                {"TempBar", 0, 2, 1, 2},
                {"ButtonEksportCsv", 0, 4},
                {"ButtonKasuj", 1, 0},
                {"ButtonCLR", 1, 1},
                {"Button1", 1, 2},
                {"ButtonZapisz", 1, 3},
                {"ButtonEksportPdf", 1, 4},
                {"LogTabs", 2, 0, 1, 5}});
  // The tabs with the log grow; the two rows of buttons above keep their height.
  log.rowStretch = {{2, 1}};
  areas.push_back({"GroupBox8", {log}});
  // The two pages are in no grid's cells. They are reached through `pages`, under the tab control
  // `LogTabs`, which `BuildMain` fills in.
  areas.push_back({"TabTekst", {G({{"trm", 0, 0}})}});
  areas.push_back({"TabWykres", {G({{"Wykres", 0, 0}})}});
  return areas;
}

// The box of each configuration group, by FieldGroup.
constexpr const char* kGroupBoxes[] = {"BoxTelefony", "Boxwejscia", "BoxOpcjeWejsc", "BoxOpcjeWyjsc",
                                       "BoxCzujnik"};

// Adds the cells of the configuration fields that sit in `area` (their parent, else
// their group's box) to the grid beside its own, and orders all by rows then
// columns; with `split`, Tab goes down the columns left of it before those from it on.
void AddFieldCells(Grid& grid, std::string_view area, int split = 0) {
  for (const FieldMeta& f : ConfigFields()) {
    // The group's value is the index into `kGroupBoxes`, so the two must keep the same order.
    const std::string_view home =
        f.parent.empty() ? kGroupBoxes[static_cast<std::size_t>(f.group)] : std::string_view(f.parent);
    if (home != area || !f.cell.placed()) continue;
    const FieldCell& at = f.cell;
    // The label kept in the cell goes before the one `LabelsOf` would find by position. That
    // search looks only along the row, so a label in another row has to be named here.
    std::string namedBy = at.namedBy;
    if (!f.labelControl.empty()) {
      grid.cells.push_back({f.labelControl, at.labelAtRow(), at.labelAtCol(), 1, at.labelColSpan});
      // A label over it rather than beside it is named.
      if (at.labelAtRow() != at.row) namedBy = f.labelControl;
    }
    grid.cells.push_back({f.control, at.row, at.col, 1, at.colSpan, namedBy});
    // A matrix's boxes sit under their columns' headers.
    if (grid.matrix) grid.cells.back().align = Align::Centre;
  }
  // The order of the cells matters as well as their rows and columns, since `PlacedNames` lists
  // them as they stand and Tab follows. With a split at 3, a cell in row 5, column 1 comes before
  // one in row 0, column 3; with 0 the rows alone decide, then the columns. Cells the caller put
  // in first are sorted in with the rest.
  std::stable_sort(grid.cells.begin(), grid.cells.end(), [split](const Cell& a, const Cell& b) {
    auto key = [split](const Cell& c) { return std::tuple(split > 0 && c.col >= split, c.row, c.col); };
    return key(a) < key(b);
  });
}

// The cell of a field's control, for what sits on its row.
const FieldCell& CellOf(std::string_view control) {
  const FieldMeta* field = FieldOfControl(control);
  // A name that no field has stops the building of the table, rather than leaving a control at a
  // wrong place.
  if (!field) throw std::logic_error("no configuration field shows " + std::string(control));
  return field->cell;
}

// The row after a grid's last: the one that takes the room left below it.
int RowAfter(const Grid& grid) {
  // Counts rows spanned too: a last cell in row 4 of one row gives 5. Call it once all the cells
  // are in, or the stretching row falls on one that holds controls.
  int after = 0;
  for (const Cell& c : grid.cells) after = std::max(after, c.row + c.rowSpan);
  return after;
}

// The configuration groups in two columns, so that all of them fit beside the left
// column on a 1366 x 768 screen: the telephones over the notification matrix, and
// the outputs over the temperature sensor over the input texts.
std::vector<Area> ConfigAreas() {
  std::vector<Area> areas;
  Grid columns = G({{"@first", 0, 0}, {"@second", 0, 1}});
  // The stretch is on a third column without cells, so both columns of groups keep their natural
  // width at the left.
  columns.colStretch = {{2, 1}};
  // This is the area that scrolls. The two columns inside it keep spare height empty below their
  // groups instead.
  areas.push_back({"@groups", {columns}, false, true});
  Grid first = G({{"BoxTelefony", 0, 0}, {"BoxOpcjeWejsc", 1, 0}});
  Grid second = G({{"BoxOpcjeWyjsc", 0, 0}, {"BoxCzujnik", 1, 0}, {"Boxwejscia", 2, 0}});
  areas.push_back({"@first", {first}, true});
  areas.push_back({"@second", {second}, true});

  // Under the telephones the operator's list; the daily limits show what is left of them.
  Grid phones = G({{"LabelOperator", ConfigView::kPhones, 0},
                   {"Combo_operator", ConfigView::kPhones, 1, 1, 2},
                   {"LabelSMS", CellOf("Edit_LimitSMS").row, 1},
                   {"LabelVoice", CellOf("Edit_LimitVoice").row, 1}});
  // Before the next line, which needs the fields' rows to find the one after the last.
  AddFieldCells(phones, "BoxTelefony");
  phones.rowStretch = {{RowAfter(phones), 1}};
  areas.push_back({"BoxTelefony", {phones}});

  // The notification matrix of each tab: a row per telephone, a column per input, the boxes
  // under their headers and close together, the telephones' names against their rows.
  Grid test = G({{"LabelIleTest", CellOf("IleTest").row, CellOf("IleTest").col + 1}});
  AddFieldCells(test, "BoxOpcjeWejsc");
  test.colStretch = {{3, 1}};
  // Two grids, the tab control above and the test settings below, so that the wide tabs do not set
  // the columns of the settings.
  areas.push_back({"BoxOpcjeWejsc", {G({{"TabSMSVoice", 0, 0}}), test}, true});
  for (const char* tab : {"TabSMS", "TabVoice"}) {
    Grid matrix;
    // Set before the fields are added: `AddFieldCells` centres their boxes by this flag. It also
    // keeps `LabelsOf` from naming a box after its row alone.
    matrix.matrix = true;
    matrix.columnGap = 2;
    matrix.rowGap = 0;
    auto add = [&matrix](std::string name, int row, int col, Align align) {
      matrix.cells.push_back({std::move(name), row, col});
      matrix.cells.back().align = align;
    };
    const std::string prefix = std::string("Label") + tab;
    // The inputs run across, so `kMatrixRows` counts columns here. Column 0 is left for the
    // telephones' names and row 0 for the headers.
    for (int input = 0; input < ConfigView::kMatrixRows; ++input)
      add(prefix + std::string(kMatrixRowParts[input]), 0, input + 1, Align::Centre);
    // Telephones count from 1, which is also their row: the first of the SMS tab is
    // "LabelTabSMSTel1" in row 1, column 0.
    for (int phone = 1; phone <= ConfigView::kPhones; ++phone)
      add(prefix + "Tel" + std::to_string(phone), phone, 0, Align::End);
    AddFieldCells(matrix, tab);
    // The row and the column just past the matrix are empty and take the room left, so the boxes
    // stay close together.
    matrix.rowStretch = {{ConfigView::kPhones + 1, 1}};
    matrix.colStretch = {{ConfigView::kMatrixRows + 1, 1}};
    areas.push_back({tab, {matrix}});
  }

  Grid outputs;
  // The four output boxes stand side by side in one row; the fields that belong to the group
  // itself come in a second grid below.
  for (int i = 0; i < 4; ++i) outputs.cells.push_back({kOutputNames[i].group, 0, i});
  Grid confirm;
  AddFieldCells(confirm, "BoxOpcjeWyjsc");
  confirm.colStretch = {{2, 1}};
  areas.push_back({"BoxOpcjeWyjsc", {outputs, confirm}, true});
  for (int i = 0; i < 4; ++i) {
    const OutputNames& n = kOutputNames[i];
    Grid cells;
    AddFieldCells(cells, n.group);
    // The four boxes repeat the same kinds of controls, so a name that `SpokenNames` puts together
    // from captions is told apart by its output, "OUT1 " to "OUT4 ".
    cells.prefix = "OUT" + std::to_string(i + 1) + " ";
    cells.rowStretch = {{RowAfter(cells), 1}};
    areas.push_back({n.group, {cells}});
  }

  // The texts left, the stepped values right, each with its spin button after it.
  Grid sensor;
  const char* stepped[][2] = {{"Edit_T1Max", "SpinButton1"},
                              {"Edit_T1Min", "SpinButton2"},
                              {"Edit_T1Korekta", "SpinButton3"},
                              {"TempZapisz", "SpinButton4"}};
  for (auto [field, name] : stepped) {
    const std::string spin = name;
    // The column straight after the field's is a rule, not a matter of looks: the Qt window finds
    // the field a spin button steps in the cell left of it.
    sensor.cells.push_back({spin, CellOf(field).row, CellOf(field).col + 1});
    // The spin button is an area itself, its arrows named after it: "SpinButton1Up" over
    // "SpinButton1Down".
    areas.push_back({spin, {G({{spin + "Up", 0, 0}, {spin + "Down", 1, 0}})}});
  }
  // The spin buttons are in the grid already, so the sort puts each one right after its field. The
  // split at 3 sends Tab through the texts first.
  AddFieldCells(sensor, "BoxCzujnik", 3);
  // Keeps the two halves at least this far apart. A column with a minimum counts as used even
  // without a cell, so it gets its gaps too.
  sensor.colMinimum = {{2, 12}};
  sensor.colStretch = {{6, 1}};
  areas.push_back({"BoxCzujnik", {sensor}});

  Grid inputs;
  // Row 0 holds the headers and column 0 the rows' captions. `SpokenNames` joins the two, since
  // neither alone tells one text field from another.
  inputs.headerRow = true;
  inputs.cells = {{"LabelZalaczone", 0, 1}, {"LabelWylaczone", 0, 2}};
  AddFieldCells(inputs, "Boxwejscia");
  areas.push_back({"Boxwejscia", {inputs}});
  return areas;
}

WindowLayout BuildMain() {
  WindowLayout w;
  w.form = "Main";
  w.root = "@window";
  Grid columns = G({{"@left", 0, 0}, {"@groups", 0, 1}});
  // The groups take the width left over and, in `Arrange.cpp`, are the ones to give it up when the
  // window is too narrow.
  columns.colStretch = {{1, 1}};
  w.areas.push_back({"@window", {columns}});
  w.areas.push_back(LeftColumn());
  for (Area& a : LeftGroups()) w.areas.push_back(std::move(a));
  for (Area& a : ConfigAreas()) w.areas.push_back(std::move(a));
  // Tab goes through the left column down to "Konfiguracja", then through the
  // groups it shows, then the event log.
  w.tabOrder = {"PanelKomunikacji", "GroupBox3",   "GroupBox7",     "GroupBox6",
                "ButtonKonfig",     "BoxTelefony", "BoxOpcjeWejsc", "BoxOpcjeWyjsc",
                "BoxCzujnik",       "Boxwejscia",  "GroupBox8"};
  w.pages = {{"LogTabs", {"TabTekst", "TabWykres"}}, {"TabSMSVoice", {"TabSMS", "TabVoice"}}};
  // These stand in no grid, so walking the areas does not meet them; `SpokenNames` handles them on
  // their own.
  w.statusBar = {"PasekStanu", "Label_stan_portu", "Button_ponownie"};
  w.statusBarFill = "PasekStanu";
  // The offer to connect again is about connecting: Tab reaches it straight after "POŁĄCZ".
  w.tabAfter = {{"Button_ponownie", "Button_polacz"}};
  // The keys are names of controls and menu items. One letter may serve several of them, as 'O'
  // does.
  w.mnemonics = {
      {"Plik1", 'P'},         {"Odczyt1", 'O'},          {"Zapis1", 'Z'},        {"Raport1", 'R'},
      {"Dane1", 'D'},         {"Pobierz1", 'O'},         {"Zapisz1", 'Z'},       {"Weryfikacja1", 'W'},
      {"Porownaj1", 'P'},     {"UsunZaznaczenia1", 'U'}, {"Kopie1", 'K'},        {"Info1", 'I'},
      {"Oprogramie1", 'O'},   {"ButtonKonfig", 'K'},     {"Button_polacz", 'C'}, {"Button_rozlacz", 'R'},
      {"ButtonPobierz", 'B'}, {"TabTekst", 'T'},         {"TabWykres", 'W'},     {"TabSMS", 'S'},
      {"TabVoice", 'V'},      {"Button_ponownie", 'N'}};
  // A name given here wins over the field's own label and over any caption near the control.
  w.spoken = {{"PanelKomunikacji", "Komunikacja"}, {"ComCombo", "Port COM"},
              {"Edit_status", "Stan połączenia"},  {"Edit_logon", "Stan logowania"},
              {"StatusBar", "Stan modemu GSM"},    {"trm", "Rejestr zdarzeń"},
              {"LogTabs", "Widok rejestru"},       {"TempBar", "Postęp pobierania rejestru"},
              {"TabSMSVoice", "Powiadomienia"},    {"PasekStanu", "Pasek stanu"},
              {"Label_stan_portu", "Stan portu"}};
  const char* spins[][2] = {
      {"SpinButton1", "MAX"}, {"SpinButton2", "MIN"}, {"SpinButton3", "Korekta"}, {"SpinButton4", "Zapis"}};
  // "SpinButton1" is said as "MAX", its arrows as "MAX w górę" and "MAX w dół".
  for (auto [spin, said] : spins) {
    w.spoken[spin] = said;
    w.spoken[std::string(spin) + "Up"] = std::string(said) + " w górę";
    w.spoken[std::string(spin) + "Down"] = std::string(said) + " w dół";
  }
  // An entry does two things: it sets the width by this text rather than the current one, and it
  // marks a label as showing a value, so that `IsCaption` no longer takes it for the name of a
  // field.
  w.widestText = {{"LabelSMS", "255 z"},
                  {"LabelVoice", "255 z"},
                  {"LabelZd", "Zd: 63"},
                  {"TextWersja", "KX-5 v 99.99 "},
                  {"StatusBar", "Logowanie do sieci GSM"}};
  // The temperature settings are as wide as the widest of the values they can show (the front-ends measure
  // those).
  w.fieldSample = {{"Edit_status", "ROZŁĄCZONY"},
                   {"Edit_logon", "WYLOGOWANY"},
                   {"Temp1", "-55,5"},
                   {"Ubat", "+12,2V"},
                   {"Uzs", "+12,2V"}};
  w.checkableItems = {"Weryfikacja1"};
  return w;
}

// A small window: one area, the window itself.
WindowLayout Dialog(std::string form, std::vector<Area> areas, std::map<std::string, char> mnemonics = {}) {
  WindowLayout w;
  w.form = std::move(form);
  // Read before the areas are moved away on the next line. The first area is the root, so the list
  // must not be empty.
  w.root = areas.front().name;
  w.areas = std::move(areas);
  w.mnemonics = std::move(mnemonics);
  // One list for all the dialogs: a name that a dialog does not place is never looked up there.
  w.spoken = {{"Bar", "Postęp"},
              {"BarBoot", "Postęp aktualizacji"},
              {"PortyCom", "Porty COM"},
              {"Panel_bar", "Postęp"},
              {"DevCom", "Urządzenia portów COM"}};
  w.fieldSample = {{"Edit_haslo_nowe", "00000000"}, {"Edit_haslo_powtorz", "00000000"}};
  return w;
}

std::vector<WindowLayout> BuildDialogs() {
  std::vector<WindowLayout> d;
  d.push_back(Dialog("FormProgres", {{"@dialog", {G({{"Panel_bar", 0, 0}})}},
                                     {"Panel_bar", {G({{"Label_Bar", 0, 0}, {"Bar", 1, 0}})}}}));
  d.push_back(Dialog("FormCom", {{"@dialog", {G({{"Label1", 0, 0}})}}}));
  d.push_back(
      Dialog("FormJakieCOM",
             {{"@dialog",
               {G({{"Label1", 0, 0, 1, 2}, {"PortyCom", 1, 0}, {"DevCom", 1, 1}, {"Button1", 2, 0, 1, 2}})}}},
             {{"Button1", 'O'}}));
  d.push_back(Dialog(
      "FInfo",
      {{"@dialog",
        {G({{"LabelTitle", 0, 0}, {"LabelContact", 1, 0}, {"LabelMaker", 2, 0}, {"ButtonOK", 3, 0}})}}}));
  d.push_back(Dialog("TFboot",
                     {{"@dialog",
                       {G({{"Label1", 0, 0, 1, 2},
                           {"Button1", 1, 0},
                           {"LabelNazwaPliku", 1, 1},
                           {"ButtonStart", 2, 0},
                           {"BarBoot", 2, 1}})}}},
                     {{"Button1", 'P'}, {"ButtonStart", 'S'}}));
  // The buttons are in row 9 with nothing between. Unused rows have no height and no gap in
  // `Arrange.cpp`, so they still come right under the second field.
  d.push_back(Dialog("TFhaslo_nowe",
                     {{"@dialog",
                       {G({{"Label1", 0, 0},
                           {"Edit_haslo_nowe", 0, 1},
                           {"Label2", 1, 0},
                           {"Edit_haslo_powtorz", 1, 1},
                           {"Button1", 9, 0},
                           {"Button2", 9, 1}})}}},
                     {{"Button1", 'Z'}, {"Button2", 'A'}}));
  return d;
}

// Depth first: a name, then what is inside it, then its pages, each followed by its own content.
// `seen` holds what was already entered, so that an area is walked once and a loop in the table
// ends.
void Walk(const WindowLayout& layout, const std::string& area, std::vector<std::string>& out,
          std::set<std::string>& seen) {
  if (!seen.insert(area).second) return;
  const Area* a = layout.area(area);
  if (!a) return;
  for (const Grid& grid : a->grids)
    for (const Cell& cell : grid.cells) {
      out.push_back(cell.name);
      Walk(layout, cell.name, out, seen);
      if (auto pages = layout.pages.find(cell.name); pages != layout.pages.end())
        for (const std::string& page : pages->second) {
          out.push_back(page);
          Walk(layout, page, out, seen);
        }
    }
}

bool IsCaption(const WindowLayout& layout, const Control* c) {
  // A label listed in `widestText` shows a changing value and names nothing. A null control is no
  // caption either.
  return c && c->kind() == ControlKind::Label && !layout.widestText.count(c->name());
}

}  // namespace

// Null is an ordinary answer: it is how callers tell a plain control from an area. The pointer
// goes into `areas`, so it holds only while that list is unchanged.
const Area* WindowLayout::area(std::string_view name) const {
  for (const Area& a : areas)
    if (a.name == name) return &a;
  return nullptr;
}

const WindowLayout& MainWindowLayout() {
  // Built by the first call. If a name in the table has no field, `BuildMain` throws out of here
  // and the next call tries again.
  static const WindowLayout layout = BuildMain();
  return layout;
}

const WindowLayout* DialogLayout(std::string_view form) {
  static const std::vector<WindowLayout> dialogs = BuildDialogs();
  for (const WindowLayout& d : dialogs)
    if (d.form == form) return &d;
  // No dialog of that name is not an error here; the caller has to check.
  return nullptr;
}

std::vector<std::string> PlacedNames(const WindowLayout& layout) {
  // Tab order first, then whatever the window places beyond it (its own areas).
  std::vector<std::string> out;
  // The root counts as entered, so a walk from a group cannot go round through the whole window.
  std::set<std::string> seen{layout.root};
  for (const std::string& group : layout.tabOrder) {
    out.push_back(group);
    Walk(layout, group, out, seen);
  }
  std::vector<std::string> rest;
  // `seen` is emptied in the call itself; with the root still in it the walk would end at once. In
  // the main window this adds names such as "@left" and "@groups" after the groups in Tab's order.
  // A dialog has no `tabOrder`, so its whole list comes from here.
  Walk(layout, layout.root, rest, seen = {});
  for (const std::string& name : rest)
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

// Makes a caption fit to be read out: " SMS : " becomes "SMS". Colons go only from the end, and a
// caption of blanks alone gives an empty text, which callers take as no name.
std::string Spoken(std::string_view caption) {
  std::string text(caption);
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  while (!text.empty() && (blank(text.back()) || text.back() == ':')) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

// Maps a control's name to that of its label. A label named in the cell comes first, then the
// nearest caption to the left in the same row, then, in a grid with headers, the one in column 0.
std::map<std::string, std::string> LabelsOf(const WindowLayout& layout, const Form& form) {
  std::map<std::string, std::string> labels;
  for (const Area& area : layout.areas)
    for (const Grid& grid : area.grids) {
      // A box in a matrix needs both its row and its column to be told apart, which one label
      // cannot give.
      if (grid.matrix) continue;
      std::map<std::pair<int, int>, const Cell*> at;
      // A cell is known by its first row and column only; the other columns it spans look empty to
      // the search below.
      for (const Cell& cell : grid.cells) at[{cell.row, cell.col}] = &cell;
      auto captionAt = [&](int row, int col) -> const Control* {
        auto it = at.find({row, col});
        if (it == at.end()) return nullptr;
        const Control* c = form.find(it->second->name);
        return IsCaption(layout, c) ? c : nullptr;
      };
      for (const Cell& cell : grid.cells) {
        const Control* c = form.find(cell.name);
        if (!c || c->kind() == ControlKind::Label || c->kind() == ControlKind::GroupBox ||
            c->kind() == ControlKind::Panel)
          continue;
        if (!cell.label.empty()) {
          labels[cell.name] = cell.label;
          continue;
        }
        // Goes left from the control, over empty places and over labels that show values, such as
        // "LabelSMS".
        const Control* beside = nullptr;
        for (int col = cell.col - 1; col >= 0 && !beside; --col) {
          beside = captionAt(cell.row, col);
          auto it = at.find({cell.row, col});
          // Any other control ends the search: a caption beyond it belongs to that control, not to
          // this one.
          if (!beside && it != at.end() && !layout.widestText.count(it->second->name)) break;
        }
        // In a table with headers the row's caption is in its first column.
        if (!beside && grid.headerRow) beside = captionAt(cell.row, 0);
        if (beside) labels[cell.name] = beside->name();
      }
    }
  return labels;
}

// The first source with an answer names a control: the table's own `spoken`, the configuration
// field's label, or a name put together from the captions round it. Controls left without any name
// are not in the result. Labels in grids are passed over, as they are read by their text.
std::map<std::string, std::string> SpokenNames(const WindowLayout& layout, const Form& form) {
  const std::map<std::string, std::string> labels = LabelsOf(layout, form);
  std::map<std::string, std::string> spoken;
  for (const Area& area : layout.areas)
    for (const Grid& grid : area.grids) {
      std::map<int, const Control*> headers;
      if (grid.headerRow)
        for (const Cell& cell : grid.cells)
          if (const Control* c = form.find(cell.name); cell.row == 0 && IsCaption(layout, c))
            headers[cell.col] = c;
      for (const Cell& cell : grid.cells) {
        const Control* c = form.find(cell.name);
        if (!c || c->kind() == ControlKind::Label) continue;
        std::string name;
        if (auto own = layout.spoken.find(cell.name); own != layout.spoken.end()) {
          name = own->second;
        } else if (const FieldMeta* field = FieldOfControl(cell.name)) {
          name = field->label;
        } else {
          if (auto label = labels.find(cell.name); label != labels.end())
            if (const Control* l = form.find(label->second)) name = Spoken(l->text());
          if (grid.headerRow && cell.row > 0) {
            // The nearest header at or left of the cell's column. With headers in columns 1 and 2,
            // a cell in column 1 or 2 gets its own, one in column 3 gets that of column 2, and one
            // in column 0 gets none.
            auto header = headers.upper_bound(cell.col);
            if (header != headers.begin()) {
              --header;
              name = (name.empty() ? "" : name + " ") + Spoken(header->second->text());
            }
          }
          // The text of an edit or a combo box is its value, not its name, so these two go without
          // rather than be called by what they hold.
          if (name.empty() && c->kind() != ControlKind::Edit && c->kind() != ControlKind::ComboBox)
            name = Spoken(c->text());
          // Before the tip is tried, so the prefix never stands alone and a tip is said without
          // it.
          if (!name.empty()) name = grid.prefix + name;
          if (name.empty()) name = c->hint();  // an icon's button: its tip
        }
        if (!name.empty()) spoken[cell.name] = name;
      }
    }
  // After the grids, so a page's caption replaces any name found for it there.
  for (const auto& [tabs, pages] : layout.pages)
    for (const std::string& page : pages)
      if (const Control* c = form.find(page)) spoken[page] = Spoken(c->text());
  // A status bar label is named only if `spoken` lists it; another control falls back on its text,
  // when it has one.
  for (const std::string& name : layout.statusBar)
    if (auto own = layout.spoken.find(name); own != layout.spoken.end())
      spoken[name] = own->second;
    else if (const Control* c = form.find(name); c && c->kind() != ControlKind::Label && !c->text().empty())
      spoken[name] = Spoken(c->text());
  return spoken;
}

std::vector<std::string> FieldValueTexts(std::string_view name) {
  // Stays null for a field not listed below. The loop then does not run, and the empty result
  // tells the caller to size the field another way.
  std::string (*text)(std::uint8_t) = nullptr;
  if (name == "Edit_T1Max" || name == "Edit_T1Min") text = FormatTempLimit;
  if (name == "Edit_T1Korekta") text = FormatTempCorrection;
  if (name == "TempZapisz") text = [](std::uint8_t b) { return std::to_string(b); };
  std::vector<std::string> texts;
  // One text for each value a byte can take, 0 to 255, repeats included, so that a front-end can
  // measure them and find the widest in its own font.
  for (int b = 0; text && b < 256; ++b) texts.push_back(text(static_cast<std::uint8_t>(b)));
  return texts;
}

}  // namespace kx5::layout
