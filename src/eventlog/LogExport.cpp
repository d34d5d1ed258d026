#include <filesystem>

#include "app/TMain.h"
#include "eventlog/LogView.h"
#include "link/Commands.h"
#include "platform/AtomicFile.h"

namespace kx5 {

namespace {
constexpr char kPrintJob[] = "Wydruk historii KX5";
constexpr char kLogExt[] = "txt";
constexpr char kLogFilter[] = "*.txt";
constexpr char kConfigFilter[] = "*.ncf";  // what the configuration save finds afterwards
constexpr char kInitialDir[] = "C:";

// The dialog adds its default extension to a bare name; not every platform's does.
std::string WithDefaultExtension(const std::string& name, const std::string& ext) {
  if (std::filesystem::path(name).has_extension()) return name;
  return name + "." + ext;
}
}  // namespace

void TMain::ButtonZapiszClick() {
  // The window's one save dialog, shared with configuration files.
  FileDialog& dialog = SaveDialog;
  dialog.defaultExt = kLogExt;
  dialog.initialDir = kInitialDir;
  dialog.filter = kLogFilter;
  if (!host.executeFileDialog(dialog)) {
    host.messageBox(MsgIcon::Error, "Nie zapisano", MsgButtons::Ok);
  } else {
    bool written = false;
    try {
      written =
          WriteFileAtomically(WithDefaultExtension(dialog.fileName, kLogExt), LogTextFile(log.lines.lines()));
    } catch (const std::exception&) {
      written = false;  // a name the file system refuses is a failed write like any other
    }
    if (written)
      host.messageBox(MsgIcon::Information, "Zapisano plik historii", MsgButtons::Ok);
    else
      host.messageBox(MsgIcon::Error, "Błąd zapisu", MsgButtons::Ok);
  }
  dialog.filter = kConfigFilter;
}

void TMain::Button1Click() {
  if (!host.printerSetupDialog()) return;
  host.printLines(kPrintJob, log.lines.lines());
}

void TMain::ButtonCLRClick() {
  log.lines.Clear();
  log.TempBar.setPosition(0);
}

void TMain::ButtonKasujClick() {
  // Run as a command: no status poll may start while the erase waits for its reply.
  engine.RunCommand("log erase", [this] {
    host.beep();
    if (host.messageBox(MsgIcon::Warning, "Czy skasować rejestr zdarzeń ?", MsgButtons::YesNo) !=
        MsgAnswer::Yes)
      return;
    engine.SendFrame(cmd::kLogErase, toBytes("x"));
    if (engine.WaitForReply(kLongTimeout, cmd::kLogErase))
      host.messageBox(MsgIcon::Information, "Rejestr zdarzeń skasowany", MsgButtons::Ok);
  });
}

}  // namespace kx5
