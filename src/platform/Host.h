#pragma once
// What the window toolkit gives the core besides the loop and the port.
#include <string>
#include <vector>

#include "platform/Color.h"

namespace kx5 {

enum class MsgIcon { Error, Information, Warning, Question };
// YesNo answers "Tak" to Enter; a question about what cannot be undone is YesNoDefaultNo.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
inline bool AsksYesOrNo(MsgButtons buttons) { return buttons != MsgButtons::Ok; }
enum class MsgAnswer { Ok, Yes, No };

// A common open or save dialog as the window keeps it between uses: what the
// program sets before showing it, and the file the user chose.
struct FileDialog {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  std::string filter;      // "Plik konfiguracji KX-5|*.ncf", or a bare pattern "*.ncf"
  std::string defaultExt;  // added to a name typed without one
  std::string initialDir;  // the folder it opens in
  std::string fileName;    // the name it offers; the chosen file after a confirmed dialog
  std::string title;       // what the dialog is for; empty: the system's own ("Otwórz", "Zapisz")
};

// One line of a coloured text view.
struct TextLine {
  std::string text;  // UTF-8
  Color color = clBlack;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

// A reading of the PC's local clock.
struct LocalDateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int millisecond = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  virtual void beep() = 0;
  // A modal message box titled with the application's title; returns the answer.
  virtual MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) = 0;
  virtual LocalDateTime localTime() = 0;
  // Shows the dialog; true when the user chose a file (then in dialog.fileName).
  virtual bool executeFileDialog(FileDialog& dialog) = 0;
  // The user's documents folder, where file dialogs open the first time; empty when unknown.
  virtual std::string documentsFolder() = 0;
  // The program's own data folder (backups are kept under it); empty when there is none.
  virtual std::string dataFolder() { return {}; }
  // Shows the folder in the desktop's file manager; false when it cannot.
  virtual bool openFolder(const std::string& /*folder*/) { return false; }
  // The printer-setup dialog; true when the user confirmed it.
  virtual bool printerSetupDialog() = 0;
  // Prints the lines as one job on the chosen printer; throws on failure.
  virtual void printLines(const std::string& jobName, const std::vector<TextLine>& lines) = 0;
};

}  // namespace kx5
