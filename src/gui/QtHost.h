#pragma once
// The core's host on Qt Widgets: beeps, message boxes titled with the program's
// title, modal windows, file dialogs and printing of coloured lines.
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

#include "controls/ModalHost.h"

class QPrinter;
class QWidget;

namespace kx5 {

// "Plik konfiguracji KX-5|*.ncf" -> "Plik konfiguracji KX-5 (*.ncf)"; a bare pattern stays as it is.
QString QtFileFilter(const std::string& vclFilter);

// The size of a file dialog on a screen of this size: room for the file list's name, size, type
// and date, within a 1024 x 768 screen.
QSize FileDialogSize(const QSize& screen);

class QtHost : public ModalHost {
 public:
  QtHost();
  ~QtHost() override;

  // Dialogs are centred on this window.
  void setParentWindow(QWidget* window) { parent_ = window; }
  // The printer the setup dialog chose and the print goes to.
  QPrinter& printer() { return *printer_; }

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
  QPointer<QWidget> parent_;
  std::unique_ptr<QPrinter> printer_;
};

}  // namespace kx5
