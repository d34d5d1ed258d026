#pragma once
// The log view on a rich edit: each line of the model in its colour, the caret following the
// newest line. The user may edit it (a note beside a record before printing): each edit goes
// back to the model as the lines it replaced, a character the text file cannot hold is refused
// as typed and dropped from a paste. Whether it may be edited now is the control's read-only
// flag, which the form's window mirrors.
#include <windows.h>
// clang-format off
#include <tom.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "eventlog/LogView.h"

namespace kx5::win32 {

class LogEditor {
 public:
  LogEditor(LogView& model, HWND view);
  ~LogEditor();
  LogEditor(const LogEditor&) = delete;
  LogEditor& operator=(const LogEditor&) = delete;

  // The view's lines as it shows them (text and colour).
  std::vector<TextLine> shownLines() const;
  // For the tests' read-back: whether the view shows the model's lines, text and colour
  // ("SAME\tName\tlines\t12", "DIFF\tName\tlines\t12\t11"; "DIFF\tName\tline 3\t...").
  std::string report(const std::string& name) const;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void showAll();
  void append(const TextLine& line, bool first);
  void paste();
  void userEdited();
  std::vector<std::wstring> shownTexts() const;
  Color colorAt(LONG position) const;

  LogView& model_;
  HWND view_;
  ITextDocument* text_ = nullptr;
  bool mirroring_ = false;
  int depth_ = 0;  // messages to the view being handled, one inside another
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kx5::win32
