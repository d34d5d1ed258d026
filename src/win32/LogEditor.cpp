#include "win32/LogEditor.h"

#include <commctrl.h>
#include <richedit.h>
#include <richole.h>
#include <tom.h>

#include <algorithm>
#include <cstdio>

#include "win32/Text.h"

namespace kx5::win32 {

namespace {

constexpr GUID kIidTextDocument = {
    0x8cc497c0, 0xa1df, 0x11ce, {0x80, 0x98, 0x00, 0xaa, 0x00, 0x47, 0xbe, 0x5d}};

// Whatever the reason the model's change is shown, the view does not take it for the user's.
struct Mirroring {
  explicit Mirroring(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Mirroring() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

}  // namespace

LogEditor::LogEditor(LogView& model, HWND view) : model_(model), view_(view) {
  // The log only grows: no undo steps kept, and no limit of a few pages.
  SendMessageW(view_, EM_SETUNDOLIMIT, 0, 0);
  SendMessageW(view_, EM_EXLIMITTEXT, 0, 64 * 1024 * 1024);
  SetWindowSubclass(view_, Proc, 7, reinterpret_cast<DWORD_PTR>(this));
  IRichEditOle* ole = nullptr;
  if (SendMessageW(view_, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)) && ole) {
    ole->QueryInterface(kIidTextDocument, reinterpret_cast<void**>(&text_));
    ole->Release();
  }
  {
    const Mirroring mirroring(mirroring_);
    showAll();
  }
  // Nothing dropped in: a drop would come from outside the messages this view watches.
  RevokeDragDrop(view_);
  std::weak_ptr<bool> alive = alive_;
  model_.observe([this, alive](LogView::Change change, const LogView& m) {
    if (alive.expired()) return;
    const Mirroring mirroring(mirroring_);
    switch (change) {
      case LogView::Change::Appended:
        append(m.lines().back(), m.lines().size() == 1);
        break;
      case LogView::Change::Replaced:
      case LogView::Change::Cleared:
        showAll();
        break;
      case LogView::Change::CaretToEnd: {
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(view_));
        SendMessageW(view_, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(view_, EM_SCROLLCARET, 0, 0);
        break;
      }
      case LogView::Change::Edited:
        break;  // made here: the view shows it already
    }
  });
}

LogEditor::~LogEditor() {
  *alive_ = false;
  if (text_) text_->Release();
  if (IsWindow(view_)) RemoveWindowSubclass(view_, Proc, 7);
}

void LogEditor::append(const TextLine& line, bool first) {
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(view_));
  SendMessageW(view_, EM_SETSEL, end, static_cast<LPARAM>(end));
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = RGB(line.color.r, line.color.g, line.color.b);
  SendMessageW(view_, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  const std::wstring text = (first ? L"" : L"\r") + Wide(line.text);
  SendMessageW(view_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  // The caret follows the newest line, so the view scrolls with the log.
  SendMessageW(view_, EM_SCROLLCARET, 0, 0);
}

void LogEditor::showAll() {
  SendMessageW(view_, WM_SETREDRAW, FALSE, 0);
  SetWindowTextW(view_, L"");
  const std::vector<TextLine>& lines = model_.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) append(lines[i], i == 0);
  SendMessageW(view_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(view_, nullptr, TRUE);
}

std::vector<std::wstring> LogEditor::shownTexts() const {
  GETTEXTLENGTHEX length{GTL_DEFAULT | GTL_NUMCHARS, 1200};
  const auto n =
      static_cast<std::size_t>(SendMessageW(view_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  std::wstring text(n + 1, L'\0');
  GETTEXTEX get{};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_DEFAULT;
  get.codepage = 1200;
  text.resize(static_cast<std::size_t>(SendMessageW(view_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                                    reinterpret_cast<LPARAM>(text.data()))));
  std::vector<std::wstring> lines;
  if (text.empty()) return lines;  // an empty view holds no line
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == L'\r') {
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      start = i + 1;
    }
  return lines;
}

Color LogEditor::colorAt(LONG position) const {
  // A line's colour is that of its first character; an empty line's the one typing there takes.
  // Read through the text object model, which leaves the selection and the scrolling alone.
  const LONG length = GetWindowTextLengthW(view_);
  COLORREF c = 0;
  ITextRange* range = nullptr;
  if (text_ && SUCCEEDED(text_->Range(position, std::min(position + 1, length), &range)) && range) {
    ITextFont* font = nullptr;
    if (SUCCEEDED(range->GetFont(&font)) && font) {
      long color = 0;
      if (SUCCEEDED(font->GetForeColor(&color)) && color != tomAutoColor) c = static_cast<COLORREF>(color);
      font->Release();
    }
    range->Release();
  }
  return Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

std::vector<TextLine> LogEditor::shownLines() const {
  std::vector<TextLine> out;
  LONG at = 0;
  for (const std::wstring& text : shownTexts()) {
    out.push_back({Narrow(text), colorAt(at)});
    at += static_cast<LONG>(text.size()) + 1;
  }
  return out;
}

std::string LogEditor::report(const std::string& name) const {
  const std::vector<TextLine> shown = shownLines();
  const std::vector<TextLine>& lines = model_.lines();
  std::string out = (shown.size() == lines.size() ? "SAME\t" : "DIFF\t") + name + "\tlines\t" +
                    std::to_string(lines.size());
  if (shown.size() != lines.size()) out += "\t" + std::to_string(shown.size());
  out += "\n";
  auto hex = [](Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return std::string(text);
  };
  for (std::size_t i = 0; i < std::min(shown.size(), lines.size()); ++i)
    if (shown[i].text != lines[i].text || !(shown[i].color == lines[i].color)) {
      out += "DIFF\t" + name + "\tline " + std::to_string(i + 1) + "\t" + hex(lines[i].color) + " " +
             lines[i].text + "\t" + hex(shown[i].color) + " " + shown[i].text + "\n";
      break;  // the first is enough to say where
    }
  return out;
}

void LogEditor::userEdited() {
  // What this reads from the view passes through the view's procedure too: not an edit.
  const Mirroring mirroring(mirroring_);
  // The lines before and after the edit are as they were: the ones between replace the
  // model's lines between.
  const std::vector<std::wstring> shown = shownTexts();
  const std::vector<TextLine>& lines = model_.lines();
  std::size_t before = 0;
  while (before < shown.size() && before < lines.size() && Narrow(shown[before]) == lines[before].text)
    ++before;
  std::size_t after = 0;
  while (after < shown.size() - before && after < lines.size() - before &&
         Narrow(shown[shown.size() - 1 - after]) == lines[lines.size() - 1 - after].text)
    ++after;
  if (before == shown.size() && before == lines.size()) return;  // a colour alone: no line's text changed
  std::vector<TextLine> replacement;
  LONG at = 0;
  for (std::size_t i = 0; i < before; ++i) at += static_cast<LONG>(shown[i].size()) + 1;
  for (std::size_t i = before; i < shown.size() - after; ++i) {
    replacement.push_back({Narrow(shown[i]), colorAt(at)});
    at += static_cast<LONG>(shown[i].size()) + 1;
  }
  model_.EditLines(before, lines.size() - before - after, std::move(replacement));
}

void LogEditor::paste() {
  if (!OpenClipboard(view_)) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  // Plain text only, in the colour at the caret: pasted formatting would be no line's colour.
  const std::wstring kept = Wide(LogView::Holdable(Narrow(text)));
  if (!kept.empty()) SendMessageW(view_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
  userEdited();
}

LRESULT CALLBACK LogEditor::Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<LogEditor*>(data);
  const bool writable = !(GetWindowLongW(h, GWL_STYLE) & ES_READONLY);
  switch (msg) {
    case WM_GETDLGCODE: {
      // Letters and Enter are the view's, read-only or not (else the dialog manager would take
      // a letter for a button's Alt letter); Tab leaves it.
      LRESULT code = (DefSubclassProc(h, msg, wp, lp) | DLGC_WANTCHARS | DLGC_WANTARROWS) & ~DLGC_WANTTAB;
      if (const auto* m = reinterpret_cast<const MSG*>(lp);
          m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_CHAR: {
      if (!writable) return 0;
      // A character the model refuses changes nothing, a selection included.
      const auto ch = static_cast<char32_t>(wp);
      if (ch >= 0x20 && ch != 0x7F && !(ch >= 0xD800 && ch <= 0xDFFF) && !LogView::CanHold(ch)) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_KEYDOWN:
      if (((wp == 'V' && (GetKeyState(VK_CONTROL) & 0x8000)) ||
           (wp == VK_INSERT && (GetKeyState(VK_SHIFT) & 0x8000))) &&
          !(GetKeyState(VK_MENU) & 0x8000)) {
        if (writable) self->paste();
        return 0;
      }
      // Undo and redo: the view keeps no steps.
      if ((wp == 'Z' || wp == 'Y') && (GetKeyState(VK_CONTROL) & 0x8000)) return 0;
      break;
    case WM_PASTE:
    case EM_PASTESPECIAL:
      if (writable) self->paste();
      return 0;
    default:
      break;
  }
  ++self->depth_;
  const LRESULT result = DefSubclassProc(h, msg, wp, lp);
  --self->depth_;
  // After what can change the text (typing, keys, cutting, a paste) the view is compared with
  // the model, once the message is done, not after each message the view sends itself
  // meanwhile. (The view's modified flag would do, but asking for it takes the rich edit of
  // wine 8 some 120 ms.)
  const bool edits = msg == WM_CHAR || msg == WM_KEYDOWN || msg == WM_CUT || msg == WM_CLEAR ||
                     msg == EM_REPLACESEL || msg == WM_IME_CHAR || msg == WM_IME_ENDCOMPOSITION ||
                     msg == WM_UNDO || msg == EM_UNDO || msg == EM_REDO;
  if (edits && !self->mirroring_ && self->depth_ == 0) self->userEdited();
  return result;
}

}  // namespace kx5::win32
