#pragma once
// The new-password window: sends the typed password with command 3 and, once
// the device confirms it, makes it the login password of the main window.
//
// Re-entrancy: "Zapisz" waits for the reply while events are handled; a second
// press meanwhile starts nothing.
//
// Only a password the login can send again is sent: the login field takes
// digits only and puts back the default when left with fewer than four, so
// anything else would lock the technician out. The masked field is typed twice
// for the same reason.
#include <cstddef>
#include <string_view>

#include "app/WindowOwner.h"
#include "controls/Control.h"
#include "services/Maintenance.h"

namespace kx5 {

class TFhaslo_nowe : public Form {
 public:
  explicit TFhaslo_nowe(WindowOwner& main);

  void FormCreate();
  void Button1Click();  // "Zapisz"
  void Button2Click();  // "Anuluj"
  void FormClose();

  Control Label1, Edit_haslo_nowe, Label2, Edit_haslo_powtorz, Button1, Button2;

 private:
  WindowOwner& main_;
  bool sending_ = false;
};

}  // namespace kx5
