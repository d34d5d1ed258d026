#pragma once
// What Windows gives the core besides the loop and the port: message boxes with
// the system's icons and Polish buttons ("Nie" the default of a question about
// what cannot be undone), the common file dialogs, the beep, the clock, the
// user's folders and printing through GDI.
#include <windows.h>

#include <functional>

#include "controls/ModalHost.h"

namespace kx5::win32 {

class Win32Host : public ModalHost {
 public:
  ~Win32Host() override;
  void setOwner(HWND owner) { owner_ = owner; }
  // Shows a form's window modally; the program supplies it (it knows the views).
  std::function<void(Form&)> modal;

  void beep() override;
  MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) override;
  LocalDateTime localTime() override;
  void showModal(Form& form) override;
  bool executeFileDialog(FileDialog& dialog) override;
  std::string documentsFolder() override;
  std::string dataFolder() override;
  bool openFolder(const std::string& folder) override;
  bool printerSetupDialog() override;
  void printLines(const std::string& jobName, const std::vector<TextLine>& lines) override;

 private:
  HWND owner_ = nullptr;
  HGLOBAL devMode_ = nullptr, devNames_ = nullptr;
  HDC printer_ = nullptr;  // the print dialog's printer, for the job that follows it
};

// "Plik konfiguracji KX-5|*.ncf|Wszystkie pliki|*.*" as the dialogs want it: pairs
// ended by NULs, the list by one more; a bare pattern is its own description.
std::wstring DialogFilter(const std::string& filter);

}  // namespace kx5::win32
