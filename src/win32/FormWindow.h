#pragma once
// A Win32 window for one form of the model, built from its layout table: a
// child window per control, named by the control (its window property "kx5"
// and its place in the table), placed by the table's grids at the window's
// DPI in the system's message font. The binder half mirrors every change of a
// control into its window and forwards what the user does to the model:
// typed characters go through Control::TypeChar, so the model's key filters
// decide, and the window then shows the model's text.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "layout/Arrange.h"
#include "layout/WindowLayout.h"

namespace kx5::win32 {

class FormWindow {
 public:
  // `main`: a top-level window with a menu and a status bar; else a dialog owned by `owner`.
  FormWindow(Form& form, const layout::WindowLayout& table, HWND owner, bool main);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  Form& form() const { return form_; }
  HWND handleOf(const Control& c) const;
  // The size that shows every control without scrolling, window frame included; on a screen too
  // small for it, with room for the scroll bar the groups then need.
  SIZE naturalWindowSize() const;
  // Keyboard use: Tab order, mnemonics, arrows in a table of boxes, Enter and Esc; true when the
  // message was handled.
  bool preTranslate(MSG& msg);
  // The user closes the window (its close box, Alt+F4, Esc in a dialog).
  std::function<void()> onClose;
  // Each control's state as the window shows it beside the model's, one line each; lines that
  // differ start with "DIFF".
  std::string stateReport() const;
  // Draws a control the window does not draw itself (the chart).
  std::function<void(const Control&, HDC, RECT)> paintCustom;
  // Repaints a control's window.
  void repaint(const Control& c);

 private:
  struct Bound {
    Control* control = nullptr;
    HWND hwnd = nullptr;
    HWND parent = nullptr;
    std::wstring cls;
    HBRUSH brush = nullptr;
    COLORREF painted = CLR_INVALID;  // the ground its last paint was given, for the read-back
    UINT id = 0;
    int page = -1;            // its tab page's index within `tabs`, when on a page
    Control* tabs = nullptr;  // the tab control whose page holds it
  };
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK BarProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK MarkProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT handle(HWND, UINT, WPARAM, LPARAM);
  void create(const std::string& name, HWND parent);
  void createMenu();
  void createStatusBar();
  void mirror(const Control& c);
  void mirrorMenu(const Control& c);
  void updateVisibility();
  void showPage(Control& tabs, int page);
  bool shownInModel(const Control& c) const;
  void command(UINT id, UINT code, HWND from);
  void typeInto(Bound& b, std::u32string typed, UINT key);
  void paste(Bound& b);
  bool stepSpin(const Control& field, bool up);
  void arrange();
  void scrollTo(int x, int y);
  void reveal(HWND h);
  void orderAfterLabels();
  void nameForScreenReaders();
  void updateTip(Bound& b);
  bool isTabStop(const Bound& b) const;
  bool tabFrom(HWND focus, bool back);
  bool arrowInMatrix(HWND focus, UINT key);
  void setFonts();
  layout::Leaf measure(const std::string& name) const;
  layout::Frame frame(const std::string& name) const;
  int px(int at96) const { return MulDiv(at96, dpi_, 96); }
  std::wstring caption(const Control& c) const;
  HFONT fontOf(const Control& c) const;  // the model's style: bold title, underline
  Bound* bound(HWND h);
  const Bound* bound(HWND h) const;
  Bound* bound(const Control& c);
  const Bound* bound(const Control& c) const;

  Form& form_;
  const layout::WindowLayout& table_;
  bool main_;
  HWND hwnd_ = nullptr, panel_ = nullptr, statusBar_ = nullptr;
  HMENU menu_ = nullptr;
  HFONT font_ = nullptr, bold_ = nullptr, underlined_ = nullptr;
  int dpi_ = 96;
  std::vector<Bound> bound_;
  std::map<const Control*, std::size_t> index_;
  std::map<UINT, Control*> menuItems_;
  std::map<const Control*, HMENU> menuOf_;
  std::set<std::string> inPanel_;  // names inside the scrolled configuration groups
  std::map<std::string, std::string> labels_, spoken_;
  // Where each box of a table of boxes sits, and the one box of each table Tab stops at.
  struct MatrixCell {
    const layout::Grid* grid;
    int row, col;
  };
  std::map<const Control*, MatrixCell> matrix_;
  std::map<const layout::Grid*, const Control*> matrixStop_;
  std::vector<std::size_t> tabOrder_;  // indices into bound_, in the order Tab walks them
  HWND tips_ = nullptr;
  HWND lastFocus_ = nullptr;              // the control that had the focus when the window was left
  std::map<HWND, std::wstring> tipText_;  // the tool tips keep a pointer to their text
  std::vector<ATOM> atoms_;
  // The page each tab control shows: the user's choice, or the model's when it picks one.
  std::map<const Control*, int> page_;
  POINT scroll_{0, 0};
  SIZE content_{0, 0};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool arranging_ = false;
};

}  // namespace kx5::win32
