/*
 * Carries the core's requests for dialogs, folders, the clock and printing to the Windows API,
 * turning UTF-8 texts into UTF-16 on the way in and results back on the way out. Wide and Narrow
 * do that conversion for the whole program. A print dialog leaves its device context and settings
 * in the host; the next print job takes the context over and deletes it, while the settings stay
 * for the next dialog. The message box shares one file-level hook handle with its hook procedure,
 * which normally clears it itself.
 */
#include "win32/Win32Host.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>

#include "app/ReportPages.h"
#include "app/TMain.h"
#include "pdf/PdfPages.h"
#include "platform/FileAccess.h"
#include "platform/UserFolders.h"
#include "win32/PagePainter.h"
#include "win32/Text.h"

namespace kx5::win32 {

// Converts in two passes, the first only measuring. The length is passed explicitly, so no
// terminator is counted: the two UTF-8 bytes of "ł" give n = 1. Empty text returns early because
// the API rejects a length of zero.
std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// Measures and then converts, as Wide does. The last two arguments have to be null for CP_UTF8.
std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

namespace {

// The message box's buttons get Polish captions while it opens: the system's own
// are in the system's language.
HHOOK polishHook = nullptr;

// Runs on the thread that opens the box, just before a window is activated, when its buttons
// already exist. Setting the caption of a button the box lacks simply fails.
LRESULT CALLBACK PolishButtons(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wp);
    SetDlgItemTextW(box, IDYES, L"&Tak");
    SetDlgItemTextW(box, IDNO, L"&Nie");
    SetDlgItemTextW(box, IDOK, L"OK");
    // One activation is enough; staying hooked would relabel buttons of later windows. The null
    // handle tells messageBox that nothing is left to remove.
    UnhookWindowsHookEx(polishHook);
    polishHook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Gives an empty string when the folder can't be found. The path is the caller's to free whether
// or not the call succeeded.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) out = Narrow(path);
  CoTaskMemFree(path);
  return out;
}

}  // namespace

Win32Host::~Win32Host() {
  // The settings blocks belong to the host once a print dialog has returned them; the device
  // context is still here only if no job followed.
  if (devMode_) GlobalFree(devMode_);
  if (devNames_) GlobalFree(devNames_);
  if (printer_) DeleteDC(printer_);
}

void Win32Host::beep() { MessageBeep(MB_OK); }

MsgAnswer Win32Host::messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) {
  // Indexed by the icon's numeric value, so the order here must follow MsgIcon's.
  static constexpr UINT kIcons[] = {MB_ICONERROR, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONQUESTION};
  UINT style = kIcons[static_cast<int>(icon)] | MB_APPLMODAL;
  style |= buttons == MsgButtons::Ok ? MB_OK : MB_YESNO;
  // Enter takes the default: never the answer that cannot be undone.
  if (buttons == MsgButtons::YesNoDefaultNo) style |= MB_DEFBUTTON2;
  polishHook = SetWindowsHookExW(WH_CBT, PolishButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner_, Wide(text).c_str(), Wide(kMainCaption).c_str(), style);
  // Still set only when no window was activated, for example when the box could not open.
  if (polishHook) {
    UnhookWindowsHookEx(polishHook);
    polishHook = nullptr;
  }
  if (!AsksYesOrNo(buttons)) return MsgAnswer::Ok;
  // Whatever is not IDYES counts as No, a box that failed to open included.
  return answer == IDYES ? MsgAnswer::Yes : MsgAnswer::No;
}

LocalDateTime Win32Host::localTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

void Win32Host::showModal(Form& form) {
  // Without a handler the call returns at once and the form is not shown.
  if (modal) modal(form);
}

// Splits at the bars and joins the parts in pairs: "A|*.a" becomes A, NUL, *.a, NUL, NUL. A last
// part without a partner is left out, unless it is the only one.
std::wstring DialogFilter(const std::string& filter) {
  std::wstring out;
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find('|', start);
    parts.push_back(Wide(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (parts.size() == 1) parts.push_back(parts.front());
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    out += parts[i];
    out.push_back(L'\0');
    out += parts[i + 1];
    out.push_back(L'\0');
  }
  out.push_back(L'\0');
  return out;
}

bool Win32Host::executeFileDialog(FileDialog& dialog) {
  const bool save = dialog.kind == FileDialog::Kind::Save;
  std::wstring name = Wide(dialog.fileName);
  // Only the name goes in the box: the folder is the dialog's own.
  if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring::npos)
    name = name.substr(slash + 1);
  // Holds the suggested name on the way in and the full chosen path on the way out, hence the room
  // for long paths.
  std::vector<wchar_t> buffer(32768, L'\0');
  std::copy(name.begin(), name.end(), buffer.begin());
  const std::wstring filter = DialogFilter(dialog.filter);
  const std::wstring folder = Wide(dialog.initialDir);
  std::wstring ext = Wide(dialog.defaultExt);
  // The dialog expects the extension without its dot: ".ncf" becomes "ncf".
  if (!ext.empty() && ext.front() == L'.') ext.erase(0, 1);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
              (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // Cancelling and failing look the same to the caller, and dialog.fileName keeps its old value.
  if (!chosen) return false;
  dialog.fileName = Narrow(buffer.data());
  return true;
}

std::string Win32Host::documentsFolder() { return KnownFolder(FOLDERID_Documents); }

// The folder kx5ctl keeps its backups in too.
std::string Win32Host::dataFolder() { return PathToUtf8(UserDataFolder()); }

bool Win32Host::openFolder(const std::string& folder) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner_, L"open", Wide(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success as a value above 32; smaller ones are error codes.
  return result > 32;
}

bool Win32Host::printerSetupDialog() {
  // The print dialog: the printer and its settings for the job that follows.
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner_;
  // Handing back the earlier blocks opens the dialog with the last choices; null means the
  // defaults.
  pd.hDevMode = devMode_;
  pd.hDevNames = devNames_;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  if (!PrintDlgW(&pd)) return false;
  // The dialog may have replaced the blocks, so the handles it returns are the ones to keep.
  devMode_ = pd.hDevMode;
  devNames_ = pd.hDevNames;
  // A context from an earlier dialog that no job has used.
  if (printer_) DeleteDC(printer_);
  printer_ = pd.hDC;
  return true;
}

void Win32Host::printLines(const std::string& jobName, const std::vector<TextLine>& lines) {
  // The printer the print dialog chose, else the system's default one.
  HDC dc = printer_;
  // The choice serves one job: from here the context is local, and a later job without a new
  // dialog goes to the default printer.
  printer_ = nullptr;
  if (!dc) {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner_;
    // PD_RETURNDEFAULT shows no dialog and requires both handles to be null, so the host's kept
    // settings are not passed.
    pd.Flags = PD_RETURNDC | PD_RETURNDEFAULT;
    if (PrintDlgW(&pd)) {
      dc = pd.hDC;
      if (pd.hDevMode) GlobalFree(pd.hDevMode);
      if (pd.hDevNames) GlobalFree(pd.hDevNames);
    }
  }
  if (!dc) throw std::runtime_error("Nie można drukować na wybranej drukarce");
  // The pages the core lays out for the log, as the PDF and the other window print them.
  const std::vector<Page> pages = ComposeLogPages(jobName, lines, pdf::PdfTextMetrics{});
  const bool printed = PrintPages(dc, Wide(jobName), pages);
  // Deleted before the result is looked at, so a refused job frees it too.
  DeleteDC(dc);
  if (!printed) throw std::runtime_error("Nie można drukować na wybranej drukarce");
}

}  // namespace kx5::win32
