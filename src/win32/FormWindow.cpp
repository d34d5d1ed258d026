/*
 * Keeps a native Win32 window in step with a form model, in both directions. The constructor
 * creates a child window for the model's controls as the layout table places them, then observes
 * each control; a change there goes through mirror to the window. Input takes the other way: Proc
 * hands messages to handle, which reaches command, showPage or, from the edit fields' subclass,
 * typeInto, and the model decides before mirror shows the outcome. Places come from arrange, which
 * measures texts with the current fonts, so setFonts has to run before it. stateReport reads the
 * finished window back and compares it with the model.
 */
#include "win32/FormWindow.h"

#include <commctrl.h>
#include <oleacc.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "win32/Text.h"

namespace kx5::win32 {

namespace {

constexpr wchar_t kFormClass[] = L"Kx5Form";
constexpr wchar_t kPanelClass[] = L"Kx5Panel";
// Control ids count up from 1000 in the order of bound_, menu ids from 20000, so the two ranges
// stay apart for up to 19000 controls. Both lie above IDOK (1) and IDCANCEL (2), which the dialog
// manager sends when Enter or Esc is pressed, so handle can tell those from a control's own id.
constexpr UINT kFirstId = 1000, kFirstMenuId = 20000;
constexpr COLORREF kDifferenceColour = RGB(0, 70, 230), kDifferenceFill = RGB(170, 200, 255);
// The window property that holds a control's name (a global atom), for a program that reads
// the window from outside.
constexpr wchar_t kNameProperty[] = L"Kx5Name";

// Oleacc's names: MinGW's import library leaves its GUIDs as stubs.
constexpr GUID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kPropIdAccName = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

// The number of the thread's windows: one class for the forms and the scrolled panel.
void RegisterClasses(WNDPROC proc) {
  // The classes belong to the process and not to one window, so only the first form registers
  // them; registering the same name again would fail.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.hIconSm = wc.hIcon;
  wc.lpszClassName = kFormClass;
  RegisterClassExW(&wc);
  // The panel's class reuses the same structure, window procedure and background, without an icon
  // because it is only used for a child window.
  wc.hIcon = wc.hIconSm = nullptr;
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
}

// Gives the dots per inch of the window's monitor, or the screen's own value when the handle is
// null or the system lacks the call. setFonts relies on the null case to learn which resolution
// the unscaled metrics were made for.
int WindowDpi(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  // Looked up at run time because Windows releases before the per-monitor functions do not export
  // it; a direct import would keep the program from starting there. The static keeps the answer,
  // so the lookup happens once.
  static const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32"), "GetDpiForWindow")));
  if (get && hwnd) return static_cast<int>(get(hwnd));
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

std::wstring WindowText(HWND h) {
  // One character more than the length, because GetWindowTextW counts the closing null in the room
  // it is given. It returns the characters copied without that null, so for "ab" the buffer is 3
  // long and the resize brings it back to 2.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A caption as shown, without its mnemonic's mark.
std::wstring WithoutMnemonic(const std::wstring& text) {
  // Undoes what caption does: an ampersand is dropped and the character after it is kept whatever
  // it is. "&Plik" gives "Plik" and "A&&B" gives "A&B", since the second mark of a pair is pushed
  // as plain text. A single mark at the very end has nothing to underline and stays.
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

// The two arrows of a spin button are ordinary buttons in the model, known only by their parent's
// kind. They are measured at half height, left out of the Tab order and given a triangle when they
// have no text.
bool IsArrow(const Control& c) { return c.parent() && c.parent()->kind() == ControlKind::SpinButton; }

// The common controls' own small pictures (open, save, ...), as a toolbar loads them.
HIMAGELIST StandardPictures() {
  // A hidden toolbar is made only to load the pictures, because TB_LOADIMAGES fills the image list
  // of a toolbar. The structure size is sent first, as a toolbar made with CreateWindowEx has to
  // be told it before it is used.
  HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  if (!bar) return nullptr;
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 16, 0);
  SendMessageW(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
  SendMessageW(bar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  // The list outlives the toolbar, which does not destroy a list it was given.
  DestroyWindow(bar);
  // The open and save pictures are at indexes 7 and 8, so the list must hold at least 9 pictures;
  // with fewer the load failed. A null result makes mirror fall back to arrow characters.
  if (ImageList_GetImageCount(list) <= STD_FILESAVE) {
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

// Turns a model colour into one GDI can use. Only the Rgb kind carries its own numbers; the Window
// kind takes the user's window colour, and the other kinds take the system colour the caller names
// as fallback, so they follow the system's theme.
COLORREF Ref(Color c, int fallback) {
  if (c.kind == Color::Kind::Rgb) return RGB(c.r, c.g, c.b);
  return GetSysColor(c.kind == Color::Kind::Window ? COLOR_WINDOW : fallback);
}

}  // namespace

// Builds the window in an order the later steps depend on: fonts before controls, controls before
// tabs, stacking and Tab order, tool tips before the first mirror, and the layout at the end. The
// table and the form must outlive the window's use of them, since pointers to controls and to the
// table's grids are kept as keys.
FormWindow::FormWindow(Form& form, const layout::WindowLayout& table, HWND owner, bool main)
    : form_(form), table_(table), main_(main) {
  RegisterClasses(Proc);
  labels_ = layout::LabelsOf(table_, form_);
  spoken_ = layout::SpokenNames(table_, form_);
  const DWORD style = main ? WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const DWORD exStyle = (main ? 0 : WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
  // The last argument is this object, which Proc stores while the window is being created.
  // Messages can therefore reach handle before this call returns; hwnd_ does not hold the new
  // handle yet, so the branches that compare h with it, such as WM_SIZE, leave the unfinished
  // window alone.
  hwnd_ = CreateWindowExW(exStyle, kFormClass, Wide(form.caption()).c_str(), style, CW_USEDEFAULT,
                          CW_USEDEFAULT, 640, 480, owner, nullptr, GetModuleHandleW(nullptr), this);
  // Read before setFonts, which scales the fonts by dpi_. The fonts in turn must exist before
  // create, which sends each control its font.
  dpi_ = WindowDpi(hwnd_);
  setFonts();
  if (main_) createMenu();

  // Names inside the scrolled area live in a panel of their own.
  std::string scrolled;
  // If several areas scroll, the last one in the table is taken, as there is one panel only.
  for (const layout::Area& a : table_.areas)
    if (a.scrolls) scrolled = a.name;
  if (!scrolled.empty()) {
    // Walks the scrolled area downwards with a list of names still to open: a name that is an area
    // adds its cells, one that has tabs adds its pages, and a plain control adds nothing further.
    // inPanel_ then holds each name below the area, but not the area's own name unless it also
    // lies in a cell.
    std::vector<std::string> todo{scrolled};
    while (!todo.empty()) {
      const std::string name = todo.back();
      todo.pop_back();
      if (const layout::Area* a = table_.area(name))
        for (const layout::Grid& g : a->grids)
          for (const layout::Cell& c : g.cells) {
            inPanel_.insert(c.name);
            todo.push_back(c.name);
          }
      if (auto pages = table_.pages.find(name); pages != table_.pages.end())
        for (const std::string& p : pages->second) {
          inPanel_.insert(p);
          todo.push_back(p);
        }
    }
  }
  for (const std::string& name : layout::PlacedNames(table_)) {
    if (layout::IsArea(name)) continue;
    // The panel is made when the first control that belongs in it comes up, so a form without
    // scrolled controls has none and panel_ stays null. It gets the same object pointer as the
    // main window, so notifications from its children arrive in handle too.
    if (inPanel_.count(name) && !panel_) {
      panel_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN, 0, 0, 10,
                               10, hwnd_, nullptr, GetModuleHandleW(nullptr), this);
    }
    create(name, inPanel_.count(name) ? panel_ : hwnd_);
  }
  // The status bar comes after the placed controls, because its second loop takes each listed
  // control that has no binding yet as a text part.
  if (main_) createStatusBar();
  // The tabs' pages: which controls each page holds.
  for (const auto& [tabsName, pages] : table_.pages) {
    Control* tabs = form_.find(tabsName);
    Bound* t = tabs ? bound(*tabs) : nullptr;
    if (!t) continue;
    // A tab sheet has no window of its own: it is one item of the tab control. The controls on it
    // are siblings of the tab control, marked here with the tabs and the page number so that
    // updateVisibility can show and hide them. With pages {A, B}, a control anywhere in B's areas
    // gets page 1.
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const Control* page = form_.find(pages[p]);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      std::wstring text = page ? caption(*page) : L"";
      item.pszText = text.data();
      SendMessageW(t->hwnd, TCM_INSERTITEMW, p, reinterpret_cast<LPARAM>(&item));
      std::vector<std::string> todo{pages[p]};
      while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        if (Control* c = form_.find(name))
          if (Bound* b = bound(*c); b && c->kind() != ControlKind::TabSheet) {
            b->tabs = tabs;
            b->page = static_cast<int>(p);
          }
        if (const layout::Area* a = table_.area(name))
          for (const layout::Grid& g : a->grids)
            for (const layout::Cell& c : g.cells) todo.push_back(c.name);
      }
    }
  }
  // A screen reader names a field by the label just before it in the z-order.
  orderAfterLabels();
  // Frames and tabs lie under what they hold, an outer one under an inner one: each put at the
  // bottom, the innermost (the last made) first. They paint their inside themselves (the window
  // does not paint under its children), clipped by what lies over them. Tab does not follow
  // the z-order but the table's order (tabFrom), so the tabs keep their place in it.
  for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) {
    const ControlKind kind = it->control->kind();
    if (!it->hwnd || !(table_.area(it->control->name()) || kind == ControlKind::GroupBox ||
                       kind == ControlKind::PageControl))
      continue;
    // A style changed after creation takes effect only once the frame is recalculated, which
    // SWP_FRAMECHANGED below asks for. Clipping by siblings is what keeps a frame from painting
    // over the controls stacked above it.
    SetWindowLongW(it->hwnd, GWL_STYLE, GetWindowLongW(it->hwnd, GWL_STYLE) | WS_CLIPSIBLINGS);
    if (kind != ControlKind::PageControl) SetWindowSubclass(it->hwnd, FrameProc, 3, 0);
    SetWindowPos(it->hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  // The tables of boxes: arrows move by row and column, Tab stops at one box of each.
  for (const layout::Area& area : table_.areas)
    for (const layout::Grid& g : area.grids) {
      if (!g.matrix) continue;
      for (const layout::Cell& cell : g.cells)
        if (const Control* c = form_.find(cell.name); c && c->kind() == ControlKind::CheckBox) {
          // The grid's address serves as the key for its boxes and its Tab stop, so the table's
          // areas and grids must not move or be replaced while the window lives. The first box of
          // a grid starts as its stop; arrowInMatrix and a box taking the focus move it on.
          matrix_[c] = {&g, cell.row, cell.col};
          if (!matrixStop_.count(&g)) matrixStop_[&g] = c;
        }
    }
  // Tab's order: the table's, with a control outside its groups (the status bar's offer to
  // connect again) straight after the one the table puts it after ("POŁĄCZ").
  std::vector<std::size_t> later;
  // Controls that must follow another are set aside and inserted in a second pass, because the one
  // they follow may come later in bound_. With A, B, C and C placed after A, the first pass gives
  // A, B and the second A, C, B.
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    if (table_.tabAfter.count(bound_[i].control->name())) {
      later.push_back(i);
      continue;
    }
    tabOrder_.push_back(i);
  }
  for (std::size_t i : later) {
    const std::string& after = table_.tabAfter.at(bound_[i].control->name());
    auto at = std::find_if(tabOrder_.begin(), tabOrder_.end(),
                           [&](std::size_t j) { return bound_[j].control->name() == after; });
    // When the named control is not in the order, the insertion goes to the end, so the control
    // can still be reached. Two controls that name the same predecessor end up with the later one
    // directly behind it.
    tabOrder_.insert(at == tabOrder_.end() ? at : at + 1, i);
  }
  nameForScreenReaders();
  // Tool tips: the hints, and a value found otherwise in the device or a file.
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0,
                          0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  // A maximum width also turns on several lines in a tool tip, which updateTip needs: it joins the
  // hint and the difference note with a line break.
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, px(480));
  for (Bound& b : bound_) {
    if (!b.hwnd) continue;
    // Each control starts with an empty tip, which the tool tip window does not show. updateTip
    // compares against this kept text and sends only a changed one.
    tipText_[b.hwnd] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = b.parent;
    tool.uId = reinterpret_cast<UINT_PTR>(b.hwnd);
    tool.lpszText = tipText_[b.hwnd].data();
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Added after the edit and frame procedures, so it is called before them; MarkProc passes the
    // message down first and then draws over what they have painted.
    SetWindowSubclass(b.hwnd, MarkProc, 4, reinterpret_cast<DWORD_PTR>(this));
  }
  // An observer is registered without a way here to take it back, so it may still be called after
  // the window is gone. The weak pointer expires when the destructor drops alive_, and the check
  // keeps mirror from running on a destroyed object.
  std::weak_ptr<bool> alive = alive_;
  for (Control* c : form_.controls()) {
    c->observe([this, alive](const Control& changed) {
      if (!alive.expired()) mirror(changed);
    });
  }
  // The windows were created empty and hidden, so one pass over the whole model fills them. It
  // must follow the creation of tips_, without which updateTip returns and the hints would wait
  // for the next change.
  for (Control* c : form_.controls()) mirror(*c);
  updateVisibility();
  arrange();
}

// Takes the window down in an order that keeps its messages away from the object: first the
// observers are cut off, then the window data, and only then the window is destroyed.
FormWindow::~FormWindow() {
  *alive_ = false;
  alive_.reset();
  for (Bound& b : bound_)
    if (b.brush) DeleteObject(b.brush);
  if (hwnd_) {
    // Destroying the window makes its children send more messages, such as a field's loss of
    // focus. With the pointer cleared, Proc gives them to DefWindowProcW, so they do not reach the
    // model through a half-destroyed object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    if (panel_) SetWindowLongPtrW(panel_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // The fonts go after the windows that were using them. The atoms follow, one deletion for each
  // successful GlobalAddAtomW, since the system counts the uses of a global atom.
  for (HFONT f : {font_, bold_, underlined_})
    if (f) DeleteObject(f);
  for (ATOM a : atoms_) GlobalDeleteAtom(a);
}

// Finds a control by its window with a plain search. Pass a real handle: controls without a
// window, such as a tab's page or a status bar text, keep a null one, and a null argument would
// match the first of those.
FormWindow::Bound* FormWindow::bound(HWND h) {
  for (Bound& b : bound_)
    if (b.hwnd == h) return &b;
  return nullptr;
}
const FormWindow::Bound* FormWindow::bound(HWND h) const {
  for (const Bound& b : bound_)
    if (b.hwnd == h) return &b;
  return nullptr;
}
// Looks up the position in index_ rather than a stored pointer, as bound_ can move its elements
// while it grows. The pointer returned holds only as long as no further control is bound; create
// and createStatusBar, which the constructor runs, are what add them.
FormWindow::Bound* FormWindow::bound(const Control& c) {
  auto it = index_.find(&c);
  return it == index_.end() ? nullptr : &bound_[it->second];
}
const FormWindow::Bound* FormWindow::bound(const Control& c) const {
  auto it = index_.find(&c);
  return it == index_.end() ? nullptr : &bound_[it->second];
}

HWND FormWindow::handleOf(const Control& c) const {
  const Bound* b = bound(c);
  return b ? b->hwnd : nullptr;
}

// Makes the normal, underlined and bold fonts for dpi_ and hands them to the existing controls. It
// runs once before any control exists and again when the window moves to a monitor with another
// resolution.
void FormWindow::setFonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
  static const auto forDpi = reinterpret_cast<ForDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32"), "SystemParametersInfoForDpi")));
  if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi_))) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The plain call answers for the screen's resolution, so the height is converted to the
    // window's: a height of -12 at 96 becomes -18 at 144. The sign stays, which tells GDI that the
    // height is that of the characters.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi_, WindowDpi(nullptr));
  }
  for (HFONT f : {font_, bold_, underlined_})
    if (f) DeleteObject(f);
  font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  // The underlined copy is taken before the weight is changed below, so it stays in the normal
  // weight; bold_ is made last from the changed original.
  LOGFONTW styled = metrics.lfMessageFont;
  styled.lfUnderline = TRUE;
  underlined_ = CreateFontIndirectW(&styled);
  metrics.lfMessageFont.lfWeight = FW_BOLD;
  bold_ = CreateFontIndirectW(&metrics.lfMessageFont);
  // The old fonts are already deleted here, so each control with a window must get its new one in
  // this loop, and the status bar, which is not in bound_, just after it.
  for (Bound& b : bound_)
    if (b.hwnd) SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*b.control)), TRUE);
  if (statusBar_) SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

HFONT FormWindow::fontOf(const Control& c) const {
  if (c.name() == "LabelTitle") return bold_;
  return c.underline() ? underlined_ : font_;
}

// Gives the text as a control that marks mnemonics wants it: each ampersand of the model doubled,
// then one single mark before the mnemonic letter. "Zapisz & wyjdź" with the letter W becomes
// "Zapisz && &wyjdź".
std::wstring FormWindow::caption(const Control& c) const {
  std::wstring text;
  for (wchar_t ch : Wide(c.text())) {
    if (ch == L'&') text.push_back(L'&');
    text.push_back(ch);
  }
  if (auto letter = table_.mnemonics.find(c.name()); letter != table_.mnemonics.end()) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (towupper(text[i]) == static_cast<wchar_t>(letter->second)) {
        text.insert(i, 1, L'&');
        break;
      }
  }
  return text;
}

// Creates the window for one control and binds it. A name without a control, or one already bound,
// is passed over, so a name listed twice gives one window. The windows start hidden and at a dummy
// size; updateVisibility and arrange do the rest.
void FormWindow::create(const std::string& name, HWND parent) {
  Control* c = form_.find(name);
  if (!c || index_.count(c)) return;
  Bound b;
  b.control = c;
  b.parent = parent;
  // The id follows from the position in bound_, so it has to be taken before the binding is added
  // at the end.
  b.id = kFirstId + static_cast<UINT>(bound_.size());
  DWORD style = WS_CHILD, ex = 0;
  const bool area = table_.area(name) != nullptr;
  const bool widest = table_.widestText.count(name) > 0;
  switch (c->kind()) {
    case ControlKind::Panel:
      if (area) {
        b.cls = L"STATIC";
        style |= SS_ETCHEDFRAME;
      } else if (name == "Wykres") {
        // The chart: it takes the focus for its keys.
        b.cls = L"STATIC";
        // Owner drawing brings WM_DRAWITEM to handle, which calls paintCustom.
        style |= SS_OWNERDRAW | SS_NOTIFY | WS_TABSTOP;
      } else {
        b.cls = L"STATIC";
        // SS_NOPREFIX shows ampersands as they are, so mirror gives such a text without doubling
        // them. The two must change together.
        style |= SS_CENTER | SS_CENTERIMAGE | SS_SUNKEN | SS_NOPREFIX;
      }
      break;
    case ControlKind::GroupBox:
      b.cls = L"BUTTON";
      style |= BS_GROUPBOX;
      break;
    case ControlKind::Label:
      b.cls = L"STATIC";
      // A label whose widest text is known is a changing value: it is set to the right within a
      // fixed width, so its digits do not jump.
      style |= SS_NOPREFIX | (widest ? SS_RIGHT : SS_LEFT);
      break;
    case ControlKind::StatusBar:
      b.cls = L"STATIC";
      style |= SS_CENTERIMAGE | SS_SUNKEN | SS_NOPREFIX | SS_CENTER;
      break;
    case ControlKind::Button:
    case ControlKind::SpeedButton: {
      b.cls = L"BUTTON";
      // Only the first plain button of a dialog becomes the default one that Enter presses. The
      // main window starts with false and so has none, and speed buttons neither count nor
      // qualify.
      bool first = !main_;
      for (const Bound& other : bound_) first = first && other.control->kind() != ControlKind::Button;
      style |= WS_TABSTOP | (first && c->kind() == ControlKind::Button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    }
    case ControlKind::Edit:
      b.cls = L"EDIT";
      ex = WS_EX_CLIENTEDGE;
      style |= WS_TABSTOP | ES_AUTOHSCROLL | (c->masked() ? ES_PASSWORD : 0);
      break;
    case ControlKind::Memo:
      b.cls = L"EDIT";
      ex = WS_EX_CLIENTEDGE;
      style |= WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
      break;
    case ControlKind::CheckBox:
      b.cls = L"BUTTON";
      // The plain check box style does not tick itself: a click only reports, the model decides,
      // and mirror sets the tick. BS_NOTIFY is needed for BN_SETFOCUS, by which a table of boxes
      // remembers where its Tab stop is.
      style |= WS_TABSTOP | BS_CHECKBOX | BS_NOTIFY;
      break;
    case ControlKind::ComboBox:
      b.cls = L"COMBOBOX";
      style |= WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case ControlKind::Gauge:
      b.cls = PROGRESS_CLASSW;
      style |= PBS_SMOOTH;
      break;
    case ControlKind::RichEdit:
      // This window class exists only after the rich edit library (Msftedit.dll) has been loaded,
      // so that has to happen before the form is built.
      b.cls = MSFTEDIT_CLASS;
      ex = WS_EX_CLIENTEDGE;
      style |= WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL |
               WS_HSCROLL;
      break;
    case ControlKind::SpinButton:
      // The spin button itself is an empty static that holds its place in the layout; the two
      // arrows are buttons of their own.
      b.cls = L"STATIC";
      break;
    case ControlKind::PageControl:
      b.cls = WC_TABCONTROLW;
      style |= WS_TABSTOP | WS_CLIPSIBLINGS;
      break;
    case ControlKind::TabSheet:
    // Neither gets a window: a sheet is an item of the tab control and a menu item belongs to the
    // menu. The sheet is still bound with a null handle, which is why other code tests hwnd before
    // using it.
    case ControlKind::MenuItem:
      break;
  }
  if (!b.cls.empty()) {
    b.hwnd = CreateWindowExW(ex, b.cls.c_str(), L"", style, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), GetModuleHandleW(nullptr),
                             nullptr);
    SetPropW(b.hwnd, L"kx5", reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(b.id)));
    // The name is stored as an atom because a program in another process can read an atom's number
    // from the property and look up the text, while a pointer would mean nothing there. The atom
    // is kept in atoms_ for the destructor.
    if (const ATOM a = GlobalAddAtomW(Wide(name).c_str())) {
      atoms_.push_back(a);
      SetPropW(b.hwnd, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(a)));
    }
    SendMessageW(b.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*c)), FALSE);
    if (c->kind() == ControlKind::Edit)
      SetWindowSubclass(b.hwnd, EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
    if (c->kind() == ControlKind::RichEdit)
      SendMessageW(b.hwnd, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
  }
  // The size before the push is the index the new binding will have; the two lines must stay in
  // this order.
  index_[c] = bound_.size();
  bound_.push_back(b);
}

// Builds the menu in one pass, so a top-level item has to come before its entries in the form's
// list. An entry whose parent has no popup, such as one below another entry, is left out. Only the
// entries get ids; the top-level items are known by their popup.
void FormWindow::createMenu() {
  menu_ = CreateMenu();
  UINT id = kFirstMenuId;
  for (Control* c : form_.controls()) {
    if (c->kind() != ControlKind::MenuItem) continue;
    std::wstring text = caption(*c);
    if (!c->parent()) {
      HMENU popup = CreatePopupMenu();
      AppendMenuW(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), text.c_str());
      menuOf_[c] = popup;
    } else if (auto parent = menuOf_.find(c->parent()); parent != menuOf_.end()) {
      AppendMenuW(parent->second, MF_STRING, id, text.c_str());
      menuItems_[id] = c;
      ++id;
    }
  }
  SetMenu(hwnd_, menu_);
}

void FormWindow::createStatusBar() {
  statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                               hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SetWindowSubclass(statusBar_, BarProc, 2, reinterpret_cast<DWORD_PTR>(this));
  // Buttons first, as real windows inside the bar; the names that remain unbound become text
  // parts. Those are bound without a window, and the pair of parent statusBar_ and null hwnd is
  // how mirror and stateReport recognise them.
  for (const std::string& name : table_.statusBar) {
    Control* c = form_.find(name);
    if (!c || c->kind() != ControlKind::Button) continue;
    create(name, statusBar_);
  }
  for (const std::string& name : table_.statusBar) {
    Control* c = form_.find(name);
    if (!c || index_.count(c)) continue;
    Bound b;
    b.control = c;
    b.parent = statusBar_;
    index_[c] = bound_.size();
    bound_.push_back(b);
  }
}

// Tells whether the model wants the control seen: the control and each of its parents must be
// visible, and each that lies on a tab must be on the page shown. Until a page is recorded in
// page_ the model's index counts, with -1 read as the first page.
bool FormWindow::shownInModel(const Control& c) const {
  for (const Control* up = &c; up; up = up->parent()) {
    if (!up->visible()) return false;
    const Bound* b = bound(*up);
    if (b && b->tabs) {
      const auto shown = page_.find(b->tabs);
      if ((shown == page_.end() ? std::max(0, b->tabs->itemIndex()) : shown->second) != b->page) return false;
    }
  }
  return true;
}

void FormWindow::updateVisibility() {
  for (Bound& b : bound_) {
    if (!b.hwnd) continue;
    const bool show = shownInModel(*b.control);
    // Two tests, because IsWindowVisible is also false when only a parent is hidden. The style bit
    // is the window's own state and must be right even then, or the control would appear wrongly
    // once its parent is shown. SW_SHOWNA shows it without taking the activation.
    if ((IsWindowVisible(b.hwnd) != FALSE) != show ||
        (GetWindowLongW(b.hwnd, GWL_STYLE) & WS_VISIBLE) != (show ? WS_VISIBLE : 0))
      ShowWindow(b.hwnd, show ? SW_SHOWNA : SW_HIDE);
  }
}

// Copies one control's state from the model to its window; it is the one way a change becomes
// visible. Values are compared before they are set where setting would disturb the user, for it
// also runs after each key typed and after each change the model reports.
void FormWindow::mirror(const Control& c) {
  if (c.kind() == ControlKind::MenuItem) {
    mirrorMenu(c);
    return;
  }
  Bound* b = bound(c);
  if (!b) return;
  // The window's status bar shows its texts in parts.
  if (b->parent == statusBar_ && !b->hwnd) {
    const auto at = std::find(table_.statusBar.begin(), table_.statusBar.end(), c.name());
    // The position of the name in the table's list is the number of the part, so that list must
    // follow the order of the parts arrange sets.
    const int part = static_cast<int>(at - table_.statusBar.begin());
    const std::wstring text = c.visible() ? Wide(c.text()) : L"";
    SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
    if (part > 0) arrange();  // the parts make room for what the window waits for
    return;
  }
  if (c.kind() == ControlKind::TabSheet) {
    for (const auto& [tabsName, pages] : table_.pages) {
      const auto at = std::find(pages.begin(), pages.end(), c.name());
      Control* tabs = form_.find(tabsName);
      if (at == pages.end() || !tabs || !bound(*tabs)) continue;
      std::wstring text = caption(c);
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = text.data();
      SendMessageW(bound(*tabs)->hwnd, TCM_SETITEMW, static_cast<WPARAM>(at - pages.begin()),
                   reinterpret_cast<LPARAM>(&item));
    }
    updateVisibility();
    return;
  }
  if (!b->hwnd) return;
  HWND h = b->hwnd;
  updateTip(*b);
  switch (c.kind()) {
    case ControlKind::Edit: {
      const std::wstring text = Wide(c.text());
      // Setting the text puts the caret back to the start and makes the field report a change, so
      // an equal text is left alone.
      if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
      SendMessageW(h, EM_SETREADONLY, c.readOnly() ? TRUE : FALSE, 0);
      SendMessageW(h, EM_SETPASSWORDCHAR, c.masked() ? 0x25CF : 0, 0);
      // The caret where the model has it while the user types; else the text shows from its start.
      const auto caret =
          GetFocus() == h ? static_cast<WPARAM>(std::min<std::size_t>(c.caret(), text.size())) : 0;
      SendMessageW(h, EM_SETSEL, caret, static_cast<LPARAM>(caret));
      SendMessageW(h, EM_SCROLLCARET, 0, 0);
      break;
    }
    case ControlKind::Memo: {
      std::wstring text;
      if (c.items().empty()) {
        text = Wide(c.text());
      } else {
        for (const std::string& item : c.items()) text += Wide(item) + L"\r\n";
      }
      if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
      break;
    }
    case ControlKind::CheckBox:
      SetWindowTextW(h, caption(c).c_str());
      SendMessageW(h, BM_SETCHECK, c.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::ComboBox: {
      // The list is compared item by item and rebuilt only when it differs, since clearing it also
      // drops the selection. The index is set each time; -1 leaves nothing selected.
      const int count = static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0));
      bool same = count == static_cast<int>(c.items().size());
      for (int i = 0; same && i < count; ++i) {
        std::wstring item(static_cast<std::size_t>(SendMessageW(h, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            SendMessageW(h, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        same = item == Wide(c.items()[static_cast<std::size_t>(i)]);
      }
      if (!same) {
        SendMessageW(h, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : c.items())
          SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      }
      SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(c.itemIndex()), 0);
      break;
    }
    case ControlKind::Gauge:
      SendMessageW(h, PBM_SETRANGE32, 0, std::max(0, c.maximum()));
      SendMessageW(h, PBM_SETPOS, static_cast<WPARAM>(c.position()), 0);
      // Black counts as no colour of its own, and the bar then keeps the system's.
      if (c.fontColor().kind == Color::Kind::Rgb && !(c.fontColor() == clBlack))
        SendMessageW(h, PBM_SETBARCOLOR, 0, Ref(c.fontColor(), COLOR_HIGHLIGHT));
      break;
    case ControlKind::PageControl:
      // A negative index leaves the page as it is. A valid one goes into page_ first, because
      // updateVisibility reads it there to decide which controls to show.
      if (c.itemIndex() >= 0) {
        page_[&c] = c.itemIndex();
        SendMessageW(h, TCM_SETCURSEL, static_cast<WPARAM>(c.itemIndex()), 0);
      }
      updateVisibility();
      break;
    case ControlKind::RichEdit:
      // Its lines come from the log model (LogEditor); whether the user may edit them, here.
      SendMessageW(h, EM_SETREADONLY, c.readOnly() ? TRUE : FALSE, 0);
      break;
    case ControlKind::SpinButton:
      break;
    case ControlKind::Button:
    case ControlKind::SpeedButton: {
      std::wstring text = caption(c);
      // The buttons of a spin button are told apart by the end of their names: "Up" gives the
      // triangle up, any other the one down.
      if (text.empty() && IsArrow(c)) text = c.name().ends_with("Up") ? L"\u25B2" : L"\u25BC";
      // The file buttons show the system's save and open pictures, the device's an arrow down
      // (read from it) and up (write to it).
      if (text.empty() && (c.name() == "SpeedButton1" || c.name() == "SpeedButton2")) {
        // Loaded on first use and shared from then on by the file buttons of each form. The button
        // is asked for its list before one is made, so a repeated mirror does not add another.
        static HIMAGELIST pictures = StandardPictures();
        BUTTON_IMAGELIST list{};
        SendMessageW(h, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
        if (pictures && !list.himl) {
          // One picture per button: its image list holds it in every state.
          HIMAGELIST own = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
          HICON icon = ImageList_GetIcon(pictures, c.name() == "SpeedButton1" ? STD_FILESAVE : STD_FILEOPEN,
                                         ILD_TRANSPARENT);
          ImageList_AddIcon(own, icon);
          // ImageList_AddIcon has copied the picture, so the icon made for it can go.
          DestroyIcon(icon);
          list = {own, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
          SendMessageW(h, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
        }
        if (!pictures) text = c.name() == "SpeedButton1" ? L"\u21E9" : L"\u21E7";
      }
      if (text.empty() && c.name() == "Icon_get") text = L"\u2193";
      if (text.empty() && c.name() == "Icon_put") text = L"\u2191";
      if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
      break;
    }
    default: {
      // Labels, status texts and plain panels were created with SS_NOPREFIX and take the text as
      // it is. The others, such as a group box, would read a single ampersand as a mnemonic and so
      // get the caption with doubled marks.
      const std::wstring text = c.kind() == ControlKind::Label || c.kind() == ControlKind::StatusBar ||
                                        (c.kind() == ControlKind::Panel && !table_.area(c.name()))
                                    ? Wide(c.text())
                                    : caption(c);
      if (WindowText(h) != text) SetWindowTextW(h, text.c_str());
      break;
    }
  }
  if ((IsWindowEnabled(h) != FALSE) != c.enabled()) EnableWindow(h, c.enabled() ? TRUE : FALSE);
  // The model's font style: its underline comes and goes with the control's state.
  if (HFONT font = fontOf(c); reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)) != font)
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // RDW_FRAME repaints the edge as well, where MarkProc draws the frame of a differing value.
  // Without it the blue frame would stay after the note is gone, or not appear when one comes.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  // A change of a control that can hold others also changes which of those are seen, so groups,
  // panels and controls without a parent lead to a full pass. For the rest the pass runs only when
  // their own visibility is out of step.
  if ((IsWindowVisible(h) != FALSE) != shownInModel(c) || c.parent() == nullptr ||
      c.kind() == ControlKind::GroupBox || c.kind() == ControlKind::Panel)
    updateVisibility();
}

void FormWindow::mirrorMenu(const Control& c) {
  // Zero serves as "not found", which works because menu ids start at 20000. Top-level items are
  // not in menuItems_, so they end here and keep the caption and state they were created with.
  UINT id = 0;
  for (const auto& [itemId, item] : menuItems_)
    if (item == &c) id = itemId;
  if (!id) return;
  const std::wstring text = caption(c);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE;
  info.dwTypeData = const_cast<wchar_t*>(text.c_str());
  const bool checkable = std::find(table_.checkableItems.begin(), table_.checkableItems.end(), c.name()) !=
                         table_.checkableItems.end();
  // The state is replaced as a whole, so the enabled and the checked part must be given together.
  // The tick appears only for items the table lists as checkable, even if the model says checked
  // for another.
  info.fState = (c.enabled() ? MFS_ENABLED : MFS_DISABLED) | (checkable && c.checked() ? MFS_CHECKED : 0);
  SetMenuItemInfoW(menuOf_[c.parent()], id, FALSE, &info);
}

// The tab control shows the page the user picked, and the model hears of it (it may keep a
// page of its own, which then shows).
void FormWindow::showPage(Control& tabs, int page) {
  // Recorded before the model is told: if PickItem settles on another page, the observer runs
  // mirror, which overwrites this entry with the model's choice.
  page_[&tabs] = page;
  if (const Bound* t = bound(tabs); t && t->hwnd)
    SendMessageW(t->hwnd, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  // PickItem runs the program's own code, which may close the form and destroy this window, so the
  // members are touched afterwards only if the weak pointer still holds.
  std::weak_ptr<bool> alive = alive_;
  tabs.PickItem(page);
  if (!alive.expired()) updateVisibility();
}

void FormWindow::repaint(const Control& c) {
  if (HWND h = handleOf(c)) InvalidateRect(h, nullptr, TRUE);
}

// ---- Keyboard and screen readers ----

void FormWindow::orderAfterLabels() {
  std::map<std::string, int> uses;
  for (const auto& [field, label] : labels_) ++uses[label];
  for (const auto& [field, label] : labels_) {
    const Control* f = form_.find(field);
    const Control* l = form_.find(label);
    const Bound* fb = f ? bound(*f) : nullptr;
    const Bound* lb = l ? bound(*l) : nullptr;
    // A label of several fields (a column's header) names none of them alone.
    if (!fb || !lb || !fb->hwnd || !lb->hwnd || fb->parent != lb->parent || uses[label] != 1) continue;
    // The second argument is the window the field is put behind, so the field becomes the label's
    // next sibling. That works only between children of the same parent, which the test above
    // ensures.
    SetWindowPos(fb->hwnd, lb->hwnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void FormWindow::nameForScreenReaders() {
  // The names the layout gives, set on each control's accessible object; a label beside a field
  // says the same, and a screen reader without these names still has it.
  static const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  IAccPropServices* services = nullptr;
  if (!com ||
      FAILED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                              reinterpret_cast<void**>(&services))) ||
      !services)
    return;
  for (const Bound& b : bound_) {
    auto it = spoken_.find(b.control->name());
    if (!b.hwnd || it == spoken_.end()) continue;
    services->SetHwndPropStr(b.hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kPropIdAccName,
                             Wide(it->second).c_str());
  }
  services->Release();
}

void FormWindow::updateTip(Bound& b) {
  if (!tips_ || !b.hwnd) return;
  std::wstring text = Wide(b.control->hint());
  if (!b.control->differenceNote().empty())
    text += (text.empty() ? L"" : L"\n") + Wide(b.control->differenceNote());
  std::wstring& kept = tipText_[b.hwnd];
  if (kept == text) return;
  kept = text;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is found by this pair of parent and control handle, which has to be the same as when
  // the constructor added it.
  tool.hwnd = b.parent;
  tool.uId = reinterpret_cast<UINT_PTR>(b.hwnd);
  tool.lpszText = kept.data();
  SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Decides whether Tab may stop at a control. Besides being visible, enabled and having the style,
// it must not be a spin button's arrow, and of a table of boxes only the remembered one counts, so
// Tab crosses the table in one step.
bool FormWindow::isTabStop(const Bound& b) const {
  if (!b.hwnd || !IsWindowVisible(b.hwnd) || !IsWindowEnabled(b.hwnd) ||
      !(GetWindowLongW(b.hwnd, GWL_STYLE) & WS_TABSTOP))
    return false;
  const Control& c = *b.control;
  if (IsArrow(c)) return false;  // its field steps by the arrow keys
  if (auto m = matrix_.find(&c); m != matrix_.end()) {
    auto stop = matrixStop_.find(m->second.grid);
    return stop != matrixStop_.end() && stop->second == &c;
  }
  // A field only to read (the connection's state, a reading) is no stop; one a spin button
  // steps is.
  if (c.kind() == ControlKind::Edit && c.readOnly()) {
    for (const layout::Area& area : table_.areas)
      for (const layout::Grid& g : area.grids)
        for (const layout::Cell& cell : g.cells) {
          if (cell.name != c.name()) continue;
          for (const layout::Cell& other : g.cells)
            if (other.row == cell.row && other.col == cell.col + 1)
              if (const Control* spin = form_.find(other.name);
                  spin && spin->kind() == ControlKind::SpinButton)
                return true;
        }
    return false;
  }
  return true;
}

bool FormWindow::tabFrom(HWND focus, bool back) {
  if (tabOrder_.empty()) return false;
  const Bound* from = nullptr;
  // The focus may sit in a window inside a control, so the parents are climbed until one is bound.
  // A null focus skips the loop and the search starts from an end of the order.
  for (HWND h = focus; h && !from; h = GetParent(h)) from = bound(h);
  std::size_t at = tabOrder_.size();
  for (std::size_t i = 0; from && i < tabOrder_.size(); ++i)
    if (&bound_[tabOrder_[i]] == from) at = i;
  const std::size_t n = tabOrder_.size();
  for (std::size_t step = 1; step <= n; ++step) {
    // With five stops and the focus at index 3, forward tries 4, 0, 1, 2, 3 and back tries 2, 1,
    // 0, 4, 3; adding n keeps the unsigned subtraction from going below zero. Without a starting
    // point (at equals n), forward begins at 0 and back at 4. The last step comes back to the
    // start, so a lone stop keeps the focus.
    const std::size_t i = at == n ? (back ? n - step : step - 1) : (back ? at + n - step : at + step) % n;
    Bound& b = bound_[tabOrder_[i]];
    if (!isTabStop(b)) continue;
    SetFocus(b.hwnd);
    // Entering a field by Tab selects its text, so typing replaces it, as in a dialog.
    if (b.control->kind() == ControlKind::Edit) SendMessageW(b.hwnd, EM_SETSEL, 0, -1);
    reveal(b.hwnd);
    return true;
  }
  return false;
}

// Moves the focus within a table of check boxes and tells whether the key was used. The key must
// be one of the four arrows, as the caller checks: with another both steps would be 0 and the loop
// would stay on its own cell.
bool FormWindow::arrowInMatrix(HWND focus, UINT key) {
  const Bound* from = bound(focus);
  if (!from) return false;
  auto m = matrix_.find(from->control);
  if (m == matrix_.end()) return false;
  const int down = key == VK_DOWN ? 1 : key == VK_UP ? -1 : 0;
  const int right = key == VK_RIGHT ? 1 : key == VK_LEFT ? -1 : 0;
  // The grid's size is worked out from the boxes in it, so the walk ends at the outermost box.
  // Gaps and boxes that are hidden or disabled are stepped over: from column 0 with nothing usable
  // in column 1, Right lands in column 2.
  std::map<std::pair<int, int>, const Control*> at;
  int rows = 0, cols = 0;
  for (const auto& [c, cell] : matrix_)
    if (cell.grid == m->second.grid) {
      at[{cell.row, cell.col}] = c;
      rows = std::max(rows, cell.row + 1);
      cols = std::max(cols, cell.col + 1);
    }
  for (int row = m->second.row + down, col = m->second.col + right;
       row >= 0 && col >= 0 && row < rows && col < cols; row += down, col += right) {
    auto it = at.find({row, col});
    if (it == at.end()) continue;
    const Bound* b = bound(*it->second);
    if (b && b->hwnd && IsWindowVisible(b->hwnd) && IsWindowEnabled(b->hwnd)) {
      // The box reached becomes the table's Tab stop, so leaving with Tab and coming back returns
      // to it.
      matrixStop_[m->second.grid] = it->second;
      SetFocus(b->hwnd);
      reveal(b->hwnd);
      break;
    }
  }
  return true;  // at the edge the focus stays rather than running on to the next control
}

// Scrolls the panel just far enough to bring a control into view with a small margin; it does
// nothing for windows that are not directly in the panel. With the margin at 6, a view 300 high
// and a control ending at 320, the content moves up by 26. scrollTo, through arrange, limits the
// result to the content's size.
void FormWindow::reveal(HWND h) {
  if (!panel_ || GetParent(h) != panel_) return;
  RECT r;
  GetWindowRect(h, &r);
  // Turns the screen rectangle into the panel's client coordinates. Those already include the
  // present scrolling, so the differences are added to scroll_ and not used as positions.
  MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&r), 2);
  RECT view;
  GetClientRect(panel_, &view);
  int x = scroll_.x, y = scroll_.y;
  const int room = px(6);
  if (r.right + room > view.right) x += r.right + room - view.right;
  if (r.left - room < 0) x += r.left - room;
  if (r.bottom + room > view.bottom) y += r.bottom + room - view.bottom;
  if (r.top - room < 0) y += r.top - room;
  if (x != scroll_.x || y != scroll_.y) scrollTo(std::max(0, x), std::max(0, y));
}

// ---- Sizes and places ----

layout::Leaf FormWindow::measure(const std::string& name) const {
  const Control* c = form_.find(name);
  if (!c) return {};
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, fontOf(*c));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  auto width = [&](const std::wstring& text) {
    SIZE s{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return static_cast<int>(s.cx);
  };
  const int h = tm.tmHeight;
  // Where the table knows the widest text a control will show, the width is at least that, so the
  // layout does not shift as the value changes.
  int textW = width(Wide(c->text()));
  if (auto widest = table_.widestText.find(name); widest != table_.widestText.end())
    textW = std::max(textW, width(Wide(widest->second)));
  const bool widest = table_.widestText.count(name) > 0;
  layout::Leaf leaf;
  switch (c->kind()) {
    case ControlKind::Label:
      leaf.size = {textW + px(widest ? 6 : 2), h};
      break;
    case ControlKind::Button:
      if (IsArrow(*c)) {
        // Half of a button's height each, so that two arrows stacked take the height of one
        // button.
        leaf.size = {px(16), (h + px(8)) / 2};
      } else {
        leaf.size = {std::max(textW + px(20), px(60)), h + px(8)};
        leaf.fillsWidth = true;
      }
      break;
    case ControlKind::SpeedButton:
      leaf.size = {h + px(10), h + px(8)};
      break;
    case ControlKind::Edit: {
      const int digit = width(L"0"), average = tm.tmAveCharWidth;
      // A field that refuses the letter a is taken as one for numbers and measured by digits.
      const bool digits = !c->Accepts(U'a');
      if (c->maxLength() > 0) {
        // A number takes its widest character; a text that of a typical message, a short code
        // ("ZAL2") the widest letter.
        static const std::wstring kTypical = L"Alarm: chłodnia nr 2, wyłączone zasilanie 230V";
        // Adding the count less one before dividing rounds the average up: 301 units over 50
        // characters give 7, where plain division would give 6 and cut the end of a full text.
        int per = digits ? std::max(digit, width(L"+"))
                         : std::max(average, (width(kTypical) + static_cast<int>(kTypical.size()) - 1) /
                                                 static_cast<int>(kTypical.size()));
        if (!digits && c->maxLength() <= 5) per = std::max(per, width(L"W"));
        if (c->masked()) per = std::max(per, width(L"\u25CF"));
        leaf.size = {c->maxLength() * per + px(14), h + px(6)};
      } else if (auto sample = table_.fieldSample.find(name); sample != table_.fieldSample.end()) {
        leaf.size = {width(Wide(sample->second)) + px(18), h + px(6)};
      } else {
        leaf.size = {10 * average + px(14), h + px(6)};
      }
      break;
    }
    case ControlKind::Memo:
      leaf = {{px(160), h * 6}, true, true};
      break;
    case ControlKind::CheckBox:
      // A box without text, as in a table of boxes, takes only the width of the box itself.
      leaf.size = {(c->text().empty() ? 0 : textW + px(6)) + GetSystemMetrics(SM_CXMENUCHECK) + px(4),
                   h + px(4)};
      break;
    case ControlKind::ComboBox: {
      int widestItem = px(60);
      for (const std::string& item : c->items()) widestItem = std::max(widestItem, width(Wide(item)));
      // The scroll bar's width stands for the button that opens the list, which is as wide.
      leaf.size = {widestItem + GetSystemMetrics(SM_CXVSCROLL) + px(12), h + px(8)};
      break;
    }
    case ControlKind::Gauge:
      leaf = {{name == "BarRSSI" ? px(80) : tm.tmAveCharWidth * 40, h}, true};
      break;
    case ControlKind::StatusBar:
      leaf = {{textW + px(10), h + px(6)}, true};
      break;
    case ControlKind::RichEdit:
      leaf = {{px(320), h * 12}, true, true};
      break;
    case ControlKind::Panel:
      if (name == "Wykres")
        leaf = {{px(320), h * 12}, true, true};
      else
        leaf.size = {textW + px(10), h + px(8)};
      break;
    default:
      break;
  }
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return leaf;
}

// Gives the room a container keeps for its own edge, in the order left, top, right, bottom. A
// group box needs a line of text at the top for its caption; a name that holds nothing gets no
// room.
layout::Frame FormWindow::frame(const std::string& name) const {
  const Control* c = form_.find(name);
  if (!c) return {};
  if (c->kind() == ControlKind::GroupBox) {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return {px(3), tm.tmHeight + px(1), px(3), px(3)};
  }
  if (c->kind() == ControlKind::PageControl) {
    const Bound* b = bound(*c);
    if (!b || !b->hwnd) return {};
    // The tab control is asked how much of a 400 by 400 sample is left for a page, and the
    // differences are the margins: an answer of 4, 24, 396, 396 gives 4, 24, 4, 4. The sample's
    // size does not matter as long as it is larger than the tabs.
    RECT r{0, 0, 400, 400};
    SendMessageW(b->hwnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return {static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(400 - r.right),
            static_cast<int>(400 - r.bottom)};
  }
  if (c->kind() == ControlKind::Panel && table_.area(name)) return {px(2), px(2), px(2), px(2)};
  return {};
}

// Works out the window size at which the layout has its natural size without scrolling. The status
// bar's height is added to the client area and then the frame: a window 656 wide with a client
// area of 640 adds 16.
SIZE FormWindow::naturalWindowSize() const {
  const layout::Arrangement a(
      table_, [this](const std::string& n) { return measure(n); },
      [this](const std::string& n) { return frame(n); }, {px(6), px(4), px(2)});
  const layout::Size s = a.natural(table_.root);
  RECT r{0, 0, s.w, s.h};
  if (statusBar_) {
    RECT bar;
    GetWindowRect(statusBar_, &bar);
    r.bottom += bar.bottom - bar.top;
  }
  // The frame, caption and menu as the window has them now.
  RECT window, client;
  GetWindowRect(hwnd_, &window);
  GetClientRect(hwnd_, &client);
  SIZE size{r.right + (window.right - window.left - client.right),
            r.bottom + (window.bottom - window.top - client.bottom)};
  if (!panel_) return size;
  // On a screen too small for it the groups scroll one way, and that way's bar takes room in the
  // other: counted here, so the bar lies under the groups' last row rather than over it.
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &info);
  const bool cutAcross = size.cx > info.rcWork.right - info.rcWork.left;
  const bool cutDown = size.cy > info.rcWork.bottom - info.rcWork.top;
  if (cutAcross) size.cy += GetSystemMetrics(SM_CYHSCROLL);
  if (cutDown) size.cx += GetSystemMetrics(SM_CXVSCROLL);
  return size;
}

// Places the status bar's parts, the panel and the controls for the present client size. It reads
// measure and frame afresh each time, so it can be called after any change of font, text, size or
// scroll position.
void FormWindow::arrange() {
  // Moving windows and bars can lead back here, and a nested call would work with half-finished
  // places; it returns at once instead. The flag is cleared only at the end, so no path in between
  // may return early.
  if (arranging_) return;
  arranging_ = true;
  RECT client;
  GetClientRect(hwnd_, &client);
  int barHeight = 0;
  if (statusBar_) {
    // The status bar places itself at the lower edge of its parent when it gets this message,
    // whatever the arguments, so its height is read only afterwards.
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT bar;
    GetWindowRect(statusBar_, &bar);
    barHeight = bar.bottom - bar.top;
    // Parts: the window's state, what it waits for, the offer to connect again.
    const Control* again = form_.find("Button_ponownie");
    const int againW = again ? measure("Button_ponownie").size.w : 0;
    const Control* waiting = form_.find("Label_stan_portu");
    const int waitingW = waiting && waiting->visible() && !waiting->text().empty()
                             ? measure("Label_stan_portu").size.w + px(12)
                             : px(8);
    const int w = client.right;
    const int last = std::max(px(100), w - againW - px(24));
    // Each number is the right edge of a part, and -1 lets the last one run to the end of the bar.
    // The middle part shrinks to a narrow strip when there is nothing to wait for; the button is
    // put over the last part, starting at its left edge.
    int parts[3] = {std::max(px(50), last - waitingW), last, -1};
    SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    if (again)
      if (const Bound* b = bound(*again); b && b->hwnd)
        MoveWindow(b->hwnd, parts[1] + px(2), px(2), againW, barHeight - px(4), TRUE);
  }
  const layout::Arrangement a(
      table_, [this](const std::string& n) { return measure(n); },
      [this](const std::string& n) { return frame(n); }, {px(6), px(4), px(2)});
  auto rects = a.place({0, 0, client.right, std::max(0, static_cast<int>(client.bottom) - barHeight)});
  for (const layout::Area& area : table_.areas) {
    if (!area.scrolls || !panel_) continue;
    const layout::Rect view = rects[area.name];
    MoveWindow(panel_, view.x, view.y, view.w, view.h, TRUE);
    const layout::Size natural = a.natural(area.name);
    content_ = {natural.w, natural.h};
    // A bar only when the content does not fit, the other bar's room counted.
    const int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
    // One bar can make the other necessary, so the vertical one is decided twice. With a view of
    // 300 by 200, bars of 17 and content of 310 by 190, it is not needed at first; the horizontal
    // bar leaves 183, so 190 no longer fits and both are shown.
    bool needV = natural.h > view.h;
    const bool needH = natural.w > view.w - (needV ? barW : 0);
    needV = natural.h > view.h - (needH ? barH : 0);
    RECT inside{0, 0, view.w - (needV ? barW : 0), view.h - (needH ? barH : 0)};
    // Limits the position to what the content allows, which callers of scrollTo count on, and
    // pulls it back when the window has grown. Content of 210 in a view of 183 can be scrolled by
    // 27 at the farthest.
    scroll_.x = std::clamp<LONG>(scroll_.x, 0, std::max<LONG>(0, natural.w - inside.right));
    scroll_.y = std::clamp<LONG>(scroll_.y, 0, std::max<LONG>(0, natural.h - inside.bottom));
    for (int bar : {SB_HORZ, SB_VERT}) {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      const bool need = bar == SB_HORZ ? needH : needV;
      // The range ends one below the content's size, because a scroll bar lets the position go to
      // nMax - nPage + 1: for 210 and 183 that is 209 - 183 + 1 = 27, the same limit as above.
      si.nMax = need ? (bar == SB_HORZ ? natural.w : natural.h) - 1 : 0;
      si.nPage = need ? static_cast<UINT>(bar == SB_HORZ ? inside.right : inside.bottom) : 0;
      si.nPos = bar == SB_HORZ ? scroll_.x : scroll_.y;
      SetScrollInfo(panel_, bar, &si, TRUE);
      ShowScrollBar(panel_, bar, need ? TRUE : FALSE);
    }
    // Read again after the bars are shown or hidden, so the content is laid out in the room that
    // is really there. The scroll position is then taken off each place, which moves the controls
    // themselves.
    GetClientRect(panel_, &inside);
    for (auto& [name, r] : a.placeContent(area.name, {inside.right, inside.bottom}))
      rects[name] = {r.x - scroll_.x, r.y - scroll_.y, r.w, r.h};
  }
  // The moves are collected and carried out together, so the controls do not flicker past one
  // another. The status bar's button is left out, as it was placed above.
  HDWP defer = BeginDeferWindowPos(static_cast<int>(bound_.size()));
  for (Bound& b : bound_) {
    if (!b.hwnd || b.parent == statusBar_) continue;
    auto it = rects.find(b.control->name());
    if (it == rects.end()) continue;
    layout::Rect r = it->second;
    // A combo box's window height includes its open list; the closed field keeps the height the
    // system gives it.
    if (b.control->kind() == ControlKind::ComboBox) r.h += px(200);  // the list that drops down
    defer = DeferWindowPos(defer, b.hwnd, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  EndDeferWindowPos(defer);
  arranging_ = false;
}

// Scrolls the panel by laying the window out again at the new offset; the position may be out of
// range, as arrange limits it. Call it only when there is a panel: a null handle to InvalidateRect
// would repaint the windows of the whole screen.
void FormWindow::scrollTo(int x, int y) {
  scroll_ = {x, y};
  arrange();
  InvalidateRect(panel_, nullptr, TRUE);
}

// ---- What the user does ----

void FormWindow::command(UINT id, UINT code, HWND from) {
  if (!from) {  // a menu item
    if (auto it = menuItems_.find(id); it != menuItems_.end()) it->second->Click();
    return;
  }
  Bound* b = bound(from);
  if (!b) {
    if (id == IDCANCEL && !main_) form_.Close();
    return;
  }
  Control& c = *b->control;
  // Click and PickItem may close the form and with it this object. The weak pointer is therefore
  // tested first, before the control or a member is used again.
  std::weak_ptr<bool> alive = alive_;
  switch (code) {
    case BN_CLICKED:
      // The kind is tested because other controls share the code 0: a static reports its clicks
      // with the same number.
      if (c.kind() == ControlKind::Button || c.kind() == ControlKind::SpeedButton ||
          c.kind() == ControlKind::CheckBox)
        c.Click();
      if (!alive.expired() && c.kind() == ControlKind::CheckBox) mirror(c);  // a refused tick shows as it was
      break;
    case CBN_SELCHANGE:
      c.PickItem(static_cast<int>(SendMessageW(from, CB_GETCURSEL, 0, 0)));
      if (!alive.expired()) mirror(c);
      break;
    case BN_SETFOCUS:
      // Reaching a box with the mouse moves the table's Tab stop as well, not only the arrow keys.
      if (auto m = matrix_.find(&c); m != matrix_.end()) matrixStop_[m->second.grid] = &c;
      break;
    case EN_SETFOCUS:
    case CBN_SETFOCUS:
      c.FocusEnter();
      break;
    case EN_KILLFOCUS:
    case CBN_KILLFOCUS:
      c.FocusExit();
      break;
    default:
      break;
  }
}

// Types characters, or performs the key VK_BACK or VK_DELETE, on the model and then shows the
// result. The edit control does not change its own text, so what the model refuses does not
// appear. Callers check first that the field may be written.
void FormWindow::typeInto(Bound& b, std::u32string typed, UINT key) {
  Control& c = *b.control;
  DWORD start = 0, end = 0;
  SendMessageW(b.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // A key the field's filter rejects changes nothing, the selection included.
  if (!key && std::any_of(typed.begin(), typed.end(), [&c](char32_t ch) { return !c.Accepts(ch); })) {
    MessageBeep(MB_OK);
    return;
  }
  // The model has no selection: typing over one removes it first, as backspaces would.
  if (end > start) {
    // The caret goes to the end of the selection and one backspace is sent for each character: in
    // "12345" with 2 to 4 selected, two backspaces from 4 leave "125" with the caret at 2.
    // Backspace and Delete are then done; typed text goes on from there.
    c.setCaret(end);
    for (DWORD i = start; i < end; ++i) c.TypeChar(8);
    if (key == VK_BACK || key == VK_DELETE) {
      mirror(c);
      return;
    }
  } else {
    c.setCaret(start);
  }
  if (key == VK_DELETE) {
    // Delete is a step to the right followed by a backspace: "abc" with the caret at 1 goes to 2
    // and becomes "ac". At the end of the text there is nothing to delete.
    if (c.caret() < Utf8ToU32(c.text()).size()) {
      c.setCaret(c.caret() + 1);
      c.TypeChar(8);
    }
  } else if (key == VK_BACK) {
    c.TypeChar(8);
  } else {
    for (char32_t ch : typed) c.TypeChar(ch);
  }
  mirror(c);
}

// Pastes through the model, which gets the whole text at once. The clipboard is closed before the
// model runs, so other programs are not kept waiting for it; a clipboard without text changes
// nothing.
void FormWindow::paste(Bound& b) {
  if (!OpenClipboard(b.hwnd)) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (text.empty()) return;
  DWORD start = 0, end = 0;
  SendMessageW(b.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end > start) typeInto(b, {}, VK_BACK);
  // Read again because removing the selection has moved the caret.
  SendMessageW(b.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  b.control->setCaret(start);
  b.control->Paste(Narrow(text));
  mirror(*b.control);
}

// Steps a number field by clicking its arrow in the model, so the arrow keys do the same as the
// buttons. The arrow's name is the spin button's with "Up" or "Down" added. False means the field
// has none, and the key is left to the edit control.
bool FormWindow::stepSpin(const Control& field, bool up) {
  // The spin button sits in the cell right of its field.
  for (const layout::Area& area : table_.areas)
    for (const layout::Grid& g : area.grids)
      for (const layout::Cell& cell : g.cells) {
        if (cell.name != field.name()) continue;
        for (const layout::Cell& other : g.cells)
          if (other.row == cell.row && other.col == cell.col + 1)
            if (Control* arrow = form_.find(other.name + (up ? "Up" : "Down"))) {
              arrow->Click();
              return true;
            }
      }
  return false;
}

// Stands between an edit field and its control so that each change of the text goes through the
// model. Messages that would change the text are answered here with 0; those that only move the
// caret, select or copy go on to the control.
LRESULT CALLBACK FormWindow::EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<FormWindow*>(data);
  Bound* b = self->bound(h);
  if (!b) return DefSubclassProc(h, msg, wp, lp);
  Control& c = *b->control;
  const bool writable = c.enabled() && !c.readOnly();
  switch (msg) {
    case WM_CHAR: {
      const auto ch = static_cast<wchar_t>(wp);
      if (ch == 1) {  // Ctrl+A
        SendMessageW(h, EM_SETSEL, 0, -1);
        return 0;
      }
      if (ch == 22) {  // Ctrl+V
        if (writable) self->paste(*b);
        return 0;
      }
      if (ch == 24) {  // Ctrl+X
        // A masked field gives nothing to the clipboard by this key, since its text is not meant
        // to be read.
        if (c.masked()) return 0;
        SendMessageW(h, WM_COPY, 0, 0);
        if (writable) self->typeInto(*b, {}, VK_BACK);
        return 0;
      }
      if (ch == 26) return 0;  // Ctrl+Z: the model keeps no undo
      // The remaining control characters, such as Ctrl+C, change no text and stay with the edit
      // control; backspace (8) goes on to the model below.
      if (ch < 32 && ch != 8) return DefSubclassProc(h, msg, wp, lp);
      if (writable)
        self->typeInto(*b, ch == 8 ? std::u32string{} : std::u32string(1, ch), ch == 8 ? VK_BACK : 0);
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_DELETE) {
        if (writable && (GetKeyState(VK_SHIFT) & 0x8000)) {
          SendMessageW(h, WM_CUT, 0, 0);
        } else if (writable) {
          self->typeInto(*b, {}, VK_DELETE);
        }
        return 0;
      }
      if (wp == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000)) {
        if (writable) self->paste(*b);
        return 0;
      }
      // Only enabled is asked, not writable: a read-only field with a spin button is changed by
      // these keys alone.
      if ((wp == VK_UP || wp == VK_DOWN) && c.enabled() && self->stepSpin(c, wp == VK_UP)) return 0;
      break;
    case WM_PASTE:
      if (writable) self->paste(*b);
      return 0;
    case WM_CUT:
      if (!c.masked()) DefSubclassProc(h, WM_COPY, 0, 0);
      if (writable) self->typeInto(*b, {}, VK_BACK);
      return 0;
    case WM_CLEAR:
      if (writable) self->typeInto(*b, {}, VK_BACK);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      return 0;
    case WM_CONTEXTMENU: {
      // The field's own menu, in Polish, acting through the model.
      HMENU menu = CreatePopupMenu();
      DWORD start = 0, end = 0;
      SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      AppendMenuW(menu, MF_STRING | (end > start && !c.masked() ? 0 : MF_GRAYED), 1, L"Kopiuj");
      AppendMenuW(menu, MF_STRING | (writable && IsClipboardFormatAvailable(CF_UNICODETEXT) ? 0 : MF_GRAYED),
                  2, L"Wklej");
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(menu, MF_STRING, 3, L"Zaznacz wszystko");
      // Read as signed numbers, because a monitor to the left of or above the main one has
      // negative coordinates: a low word of 0xFFF6 means -10, not 65526.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      // The menu key and Shift+F10 send -1 instead of a place, so the menu opens at the field's
      // lower left corner.
      if (lp == -1) {
        RECT r;
        GetWindowRect(h, &r);
        at = {r.left, r.bottom};
      }
      // The choice comes back as the result and not as a WM_COMMAND, so the numbers 1 to 3 cannot
      // be mixed up with ids of the window. A menu closed without a choice gives 0. A greyed entry
      // cannot be chosen, which is why paste needs no further check here.
      const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, h, nullptr);
      DestroyMenu(menu);
      if (chosen == 1) SendMessageW(h, WM_COPY, 0, 0);
      if (chosen == 2) self->paste(*b);
      if (chosen == 3) SendMessageW(h, EM_SETSEL, 0, -1);
      return 0;
    }
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

LRESULT CALLBACK FormWindow::FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(h, &r);
    // The parent does not paint under its children, so without this the inside of a frame would
    // keep old pixels.
    FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  // A group's frame is no target of its own: clicks go to the window under it.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefSubclassProc(h, msg, wp, lp);
}

LRESULT CALLBACK FormWindow::BarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  // The status bar's own button reports to the window.
  if (msg == WM_COMMAND) return SendMessageW(reinterpret_cast<FormWindow*>(data)->hwnd_, msg, wp, lp);
  return DefSubclassProc(h, msg, wp, lp);
}

LRESULT CALLBACK FormWindow::MarkProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  const LRESULT result = DefSubclassProc(h, msg, wp, lp);
  if (msg != WM_PAINT && msg != WM_NCPAINT) return result;
  // A value found otherwise in the device or a file: a blue frame over the control's edge, so
  // nothing is laid out anew. A check box shows it as its fill instead.
  auto* self = reinterpret_cast<FormWindow*>(data);
  const Bound* b = self->bound(h);
  if (!b || b->control->differenceNote().empty() || b->control->kind() == ControlKind::CheckBox)
    return result;
  // The whole window's device context is used because the frame lies on the edge, outside the
  // client area. Its origin is the window's corner, so the screen rectangle is shifted to start at
  // 0, 0.
  HDC dc = GetWindowDC(h);
  RECT r;
  GetWindowRect(h, &r);
  OffsetRect(&r, -r.left, -r.top);
  HBRUSH brush = CreateSolidBrush(kDifferenceColour);
  FrameRect(dc, &r, brush);
  InflateRect(&r, -1, -1);
  // FrameRect draws a line one unit wide, so a second one, set in by 1, makes the frame two wide.
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(h, dc);
  return result;
}

// To be called by the message loop for each message before it is translated and dispatched; true
// means it has been dealt with. It takes the tabs' letters, Tab and the arrows in tables of boxes,
// and leaves the rest of the keyboard to the dialog manager. Messages for other windows are
// refused.
bool FormWindow::preTranslate(MSG& msg) {
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  if (msg.message == WM_SYSCHAR) {
    // A tab's letter picks its page; other letters are the dialog manager's and the menu's.
    const auto letter = static_cast<wchar_t>(towupper(static_cast<wint_t>(msg.wParam)));
    for (const auto& [tabsName, pages] : table_.pages)
      for (std::size_t p = 0; p < pages.size(); ++p) {
        auto m = table_.mnemonics.find(pages[p]);
        Control* tabs = form_.find(tabsName);
        if (m == table_.mnemonics.end() || static_cast<wchar_t>(m->second) != letter || !tabs) continue;
        const Bound* t = bound(*tabs);
        // Tabs that are not visible are passed over, so a letter can serve several tab controls
        // that are not shown together.
        if (!t || !t->hwnd || !IsWindowVisible(t->hwnd)) continue;
        showPage(*tabs, static_cast<int>(p));
        // The focus goes into the page, onto its first stop (the chart, the log's text).
        HWND into = t->hwnd;
        for (std::size_t i : tabOrder_)
          if (bound_[i].tabs == tabs && bound_[i].page == static_cast<int>(p) && isTabStop(bound_[i])) {
            into = bound_[i].hwnd;
            break;
          }
        SetFocus(into);
        reveal(into);
        return true;
      }
  }
  const bool modifiers = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && !modifiers &&
      tabFrom(GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0))
    return true;
  if (msg.message == WM_KEYDOWN && !modifiers && !(GetKeyState(VK_SHIFT) & 0x8000) &&
      (msg.wParam == VK_UP || msg.wParam == VK_DOWN || msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) &&
      arrowInMatrix(msg.hwnd, static_cast<UINT>(msg.wParam)))
    return true;
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

LRESULT CALLBACK FormWindow::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // This message carries the pointer given to CreateWindowExW, for the form and for the panel
  // alike. The few messages that come before it, and those after the destructor has cleared the
  // pointer, get the default handling.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self) return DefWindowProcW(h, msg, wp, lp);
  return self->handle(h, msg, wp, lp);
}

// Serves both the form's window and its scrolled panel, as the controls in the panel notify the
// panel. Branches that concern only one of them compare h with hwnd_ or panel_.
LRESULT FormWindow::handle(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      command(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      // The dialog manager sends IDOK without a control when it finds no default button by id.
      // Enter then clicks the button made as the default in create.
      if (LOWORD(wp) == IDOK && !lp && !main_) {
        // Enter in a dialog: its default button.
        for (Bound& b : bound_)
          if (b.control->kind() == ControlKind::Button && b.hwnd &&
              (GetWindowLongW(b.hwnd, GWL_STYLE) & BS_DEFPUSHBUTTON)) {
            b.control->Click();
            break;
          }
      }
      if (LOWORD(wp) == IDCANCEL && !lp && !main_) form_.Close();
      return 0;
    case DM_GETDEFID:
      for (Bound& b : bound_)
        if (b.hwnd && b.control->kind() == ControlKind::Button &&
            (GetWindowLongW(b.hwnd, GWL_STYLE) & BS_DEFPUSHBUTTON))
          return MAKELONG(b.id, DC_HASDEFID);
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n->code == TCN_SELCHANGE)
        if (Bound* b = bound(n->hwndFrom))
          showPage(*b->control, static_cast<int>(SendMessageW(n->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
      Bound* b = bound(reinterpret_cast<HWND>(lp));
      if (!b) break;
      const Control& c = *b->control;
      // A check box with a value found otherwise shows it as a light blue fill, unless it has
      // the red mark of a change not yet written.
      const bool differs = c.kind() == ControlKind::CheckBox && !c.differenceNote().empty() &&
                           c.color().kind != Color::Kind::Rgb;
      // Only a colour of the model's own: else the system's.
      if (!differs && c.color().kind != Color::Kind::Rgb && c.fontColor().kind != Color::Kind::Rgb) break;
      if (!differs && c.color().kind != Color::Kind::Rgb && c.fontColor() == clBlack) break;
      auto dc = reinterpret_cast<HDC>(wp);
      // A read-only or disabled edit field asks through WM_CTLCOLORSTATIC, so the kind is tested
      // as well as the message.
      const bool edit = msg == WM_CTLCOLOREDIT || (c.kind() == ControlKind::Edit);
      Color back = c.color();
      if (differs)
        back = Rgb(GetRValue(kDifferenceFill), GetGValue(kDifferenceFill), GetBValue(kDifferenceFill));
      if (edit && back.kind == Color::Kind::ButtonFace && !c.readOnly())
        back = {Color::Kind::Window, 255, 255, 255};
      if (c.fontColor().kind == Color::Kind::Rgb) SetTextColor(dc, Ref(c.fontColor(), COLOR_WINDOWTEXT));
      const COLORREF ref = Ref(back, edit && !c.readOnly() ? COLOR_WINDOW : COLOR_BTNFACE);
      SetBkColor(dc, ref);
      // The control paints with the brush after this returns, so it cannot be deleted here; the
      // binding keeps it until the next request or the destructor. The colour is noted in painted
      // for stateReport.
      if (b->brush) DeleteObject(b->brush);
      b->brush = CreateSolidBrush(ref);
      b->painted = ref;
      return reinterpret_cast<LRESULT>(b->brush);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (Bound* b = bound(item->hwndItem)) {
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
        // The background is filled first, so the chart's place is clean even when no paintCustom
        // is set.
        if (paintCustom) paintCustom(*b->control, item->hDC, item->rcItem);
        return TRUE;
      }
      break;
    }
    case WM_ACTIVATE:
      // The focus comes back to the control that had it before a message box or a file dialog,
      // as in a dialog.
      if (h != hwnd_) break;
      if (LOWORD(wp) == WA_INACTIVE) {
        if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) &&
                 IsWindowEnabled(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      } else if (LOWORD(wp) != WA_INACTIVE) {
        // That control went out of use meanwhile (logged out): the first one in Tab's order.
        if (!tabFrom(nullptr, false)) break;
        return 0;
      }
      break;
    case WM_SIZE:
      if (h == hwnd_) arrange();
      return 0;
    case WM_GETMINMAXINFO:
      if (h == hwnd_ && main_) {
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {px(480), px(360)};
        return 0;
      }
      break;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wp);
      // The fonts are renewed before the window is moved, because the move sends WM_SIZE and
      // arrange then measures with them. The arrange below covers a move that leaves the size as
      // it was.
      setFonts();
      const auto* r = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(h, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      arrange();
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (h == panel_) {
        const int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        GetScrollInfo(panel_, bar, &si);
        int pos = si.nPos;
        const int line = px(20);
        switch (LOWORD(wp)) {
          case SB_LINEUP:
            pos -= line;
            break;
          case SB_LINEDOWN:
            pos += line;
            break;
          case SB_PAGEUP:
            pos -= static_cast<int>(si.nPage);
            break;
          case SB_PAGEDOWN:
            pos += static_cast<int>(si.nPage);
            break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION:
            // Taken from the scroll information because the message itself carries only 16 bits of
            // the position, too few for long content.
            pos = si.nTrackPos;
            break;
          case SB_TOP:
            pos = 0;
            break;
          case SB_BOTTOM:
            // Beyond the last valid position, as a step above the top is below 0; arrange brings
            // both back into range.
            pos = si.nMax;
            break;
          default:
            break;
        }
        if (bar == SB_VERT)
          scrollTo(scroll_.x, pos);
        else
          scrollTo(pos, scroll_.y);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      if (panel_) {
        const int delta = GET_WHEEL_DELTA_WPARAM(wp);
        // Turning away from the user gives a positive delta and scrolls up. Multiplying before
        // dividing keeps the small deltas of a fine wheel: 30 out of 120 moves a quarter of a
        // notch.
        scrollTo(scroll_.x, scroll_.y - delta * px(60) / WHEEL_DELTA);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (h != hwnd_) break;
      if (main_) {
        // The window is not destroyed here in either case: returning 0 leaves out the default,
        // which would do that, so the program or the form decides whether to close.
        if (onClose) onClose();
      } else {
        form_.Close();
      }
      return 0;
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---- The window read back, for the tests ----

namespace {
// Whether any of the window is within its parents' client areas (not scrolled out of sight),
// so that it paints.
bool OnScreen(HWND hwnd) {
  // The rectangle is cut down by each parent's client area in turn, in screen coordinates. As soon
  // as nothing is left the window is out of sight; being partly visible is enough for true.
  RECT r;
  GetWindowRect(hwnd, &r);
  for (HWND p = GetParent(hwnd); p; p = GetParent(p)) {
    RECT client;
    GetClientRect(p, &client);
    MapWindowPoints(p, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!IntersectRect(&r, &r, &client)) return false;
  }
  return true;
}
}  // namespace

// Writes one line for each value, with tabs between its parts: RECT for places, FOCUS for the
// focused control, and SAME or DIFF for a value of the model against what the window really holds.
// The shown values are asked from the windows and not from this object's records, except for the
// colours, which the last paint left in painted.
std::string FormWindow::stateReport() const {
  std::ostringstream out;
  if (IsWindowVisible(hwnd_)) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    out << "RECT\t" << form_.name() << "\t" << r.left << ' ' << r.top << ' ' << r.right - r.left << ' '
        << r.bottom - r.top << '\n';
  }
  // The control that has the keyboard's focus.
  for (HWND h = GetFocus(); h; h = GetParent(h))
    if (const Bound* b = bound(h)) {
      out << "FOCUS\t" << form_.name() << '.' << b->control->name() << '\n';
      break;
    }
  std::map<std::string, int> labelUses;
  for (const auto& [field, label] : labels_) ++labelUses[label];
  for (const Bound& b : bound_) {
    const Control& c = *b.control;
    struct Field {
      const char* what;
      std::string model, shown;
    };
    std::vector<Field> fields;
    if (b.parent == statusBar_ && !b.hwnd) {
      const auto at = std::find(table_.statusBar.begin(), table_.statusBar.end(), c.name());
      std::wstring text(512, L'\0');
      SendMessageW(statusBar_, SB_GETTEXTW, static_cast<WPARAM>(at - table_.statusBar.begin()),
                   reinterpret_cast<LPARAM>(text.data()));
      text.resize(wcslen(text.c_str()));
      fields.push_back({"text", c.visible() ? c.text() : "", Narrow(text)});
    } else if (b.hwnd) {
      const bool shown = IsWindowVisible(b.hwnd) != FALSE;
      // The model's side also asks whether the form's window is visible, since no control can be
      // seen in a hidden one.
      fields.push_back(
          {"visible", (shownInModel(c) && IsWindowVisible(hwnd_)) ? "1" : "0", shown ? "1" : "0"});
      fields.push_back({"enabled", c.enabled() ? "1" : "0", IsWindowEnabled(b.hwnd) ? "1" : "0"});
      switch (c.kind()) {
        case ControlKind::Edit:
        case ControlKind::Label:
        case ControlKind::GroupBox:
        case ControlKind::StatusBar:
          fields.push_back({"text", c.text(), Narrow(WithoutMnemonic(WindowText(b.hwnd)))});
          // Their windows hold the text without doubled ampersands, so it is compared as it
          // stands.
          if (c.kind() == ControlKind::Label || c.kind() == ControlKind::StatusBar)
            fields.back().shown = Narrow(WindowText(b.hwnd));
          break;
        case ControlKind::Button:
          if (!IsArrow(c) && !c.text().empty())
            fields.push_back({"text", c.text(), Narrow(WithoutMnemonic(WindowText(b.hwnd)))});
          break;
        case ControlKind::CheckBox:
          fields.push_back({"text", c.text(), Narrow(WithoutMnemonic(WindowText(b.hwnd)))});
          fields.push_back({"checked", c.checked() ? "1" : "0",
                            SendMessageW(b.hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0"});
          break;
        case ControlKind::ComboBox: {
          fields.push_back({"items", std::to_string(c.items().size()),
                            std::to_string(SendMessageW(b.hwnd, CB_GETCOUNT, 0, 0))});
          fields.push_back({"index", std::to_string(c.itemIndex()),
                            std::to_string(static_cast<int>(SendMessageW(b.hwnd, CB_GETCURSEL, 0, 0)))});
          break;
        }
        case ControlKind::RichEdit:
          fields.push_back({"readonly", c.readOnly() ? "1" : "0",
                            (GetWindowLongW(b.hwnd, GWL_STYLE) & ES_READONLY) ? "1" : "0"});
          break;
        case ControlKind::Gauge:
          // A progress bar keeps its position within its range, so the model's value is limited in
          // the same way before they are compared: 120 with a maximum of 100 counts as 100.
          fields.push_back({"position", std::to_string(std::clamp(c.position(), 0, std::max(0, c.maximum()))),
                            std::to_string(SendMessageW(b.hwnd, PBM_GETPOS, 0, 0))});
          break;
        case ControlKind::Panel:
          if (!table_.area(c.name()) && c.name() != "Wykres")
            fields.push_back({"text", c.text(), Narrow(WindowText(b.hwnd))});
          break;
        default:
          break;
      }
      // Only controls that should be underlined are checked, by asking for the font the window
      // really uses.
      if (c.underline()) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(b.hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
        fields.push_back({"underline", "1", font.lfUnderline ? "1" : "0"});
      }
      // A colour of the model's own, as the control's last paint was given it, where it paints.
      if (c.color().kind == Color::Kind::Rgb && IsWindowVisible(b.hwnd) && OnScreen(b.hwnd)) {
        // Six hexadecimal digits and the closing null fit in 8: red 255 alone gives FF0000. "none"
        // remains when the control has not been given a colour yet.
        char model[8], painted[8] = "none";
        std::snprintf(model, sizeof model, "%02X%02X%02X", c.color().r, c.color().g, c.color().b);
        if (b.painted != CLR_INVALID)
          std::snprintf(painted, sizeof painted, "%02X%02X%02X", GetRValue(b.painted), GetGValue(b.painted),
                        GetBValue(b.painted));
        fields.push_back({"color", model, painted});
      }
    }
    if (b.hwnd) {
      // The name a program reading the window finds, and the label a screen reader names the
      // control by: the window just before it.
      wchar_t name[256] = L"";
      // If no atom was stored the name stays empty, which shows as a DIFF line.
      GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(b.hwnd, kNameProperty))), name,
                         256);
      fields.push_back({"name", c.name(), Narrow(name)});
      auto l = labels_.find(c.name());
      const Control* label = l == labels_.end() ? nullptr : form_.find(l->second);
      const Bound* lb = label ? bound(*label) : nullptr;
      // Checked under the same conditions under which orderAfterLabels moves a field behind its
      // label; a label shared by several fields has no such place.
      if (lb && lb->hwnd && lb->parent == b.parent && labelUses[l->second] == 1)
        fields.push_back(
            {"label", Narrow(WindowText(lb->hwnd)), Narrow(WindowText(GetWindow(b.hwnd, GW_HWNDPREV)))});
      if (!c.differenceNote().empty()) {
        std::wstring tip(1024, L'\0');
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = b.parent;
        tool.uId = reinterpret_cast<UINT_PTR>(b.hwnd);
        tool.lpszText = tip.data();
        SendMessageW(tips_, TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
        tip.resize(wcslen(tip.c_str()));
        // The tip holds the hint, a line break and then the note, so only its end is compared:
        // with the hint "ab" and the note "xyz" it is 6 long and the part from 3 on is taken. A
        // tip shorter than the note is compared whole.
        fields.push_back({"note", c.differenceNote(),
                          Narrow(tip.substr(tip.size() >= Wide(c.differenceNote()).size()
                                                ? tip.size() - Wide(c.differenceNote()).size()
                                                : 0))});
      }
    }
    // Where it is on the screen, for a test that clicks it.
    if (b.hwnd && IsWindowVisible(b.hwnd)) {
      RECT r;
      GetWindowRect(b.hwnd, &r);
      out << "RECT\t" << form_.name() << '.' << c.name() << '\t' << r.left << ' ' << r.top << ' '
          << r.right - r.left << ' ' << r.bottom - r.top << '\n';
    }
    for (const Field& f : fields) {
      out << (f.model == f.shown ? "SAME" : "DIFF") << '\t' << form_.name() << '.' << c.name() << '\t'
          << f.what << '\t' << f.model;
      // The shown value is added only when it differs, so a SAME line has one part fewer than a
      // DIFF line.
      if (f.model != f.shown) out << '\t' << f.shown;
      out << '\n';
    }
  }
  return out.str();
}

}  // namespace kx5::win32
