#pragma once
// The new-password window: sends the typed password with command 3 and, once
// the device confirms it, makes it the login password of the main window.
//
// Re-entrancy: "Zapisz" waits for the reply while events are handled; a second
// press meanwhile starts nothing.
#include <cstddef>

#include "app/Control.h"

namespace kx5 {

class TMain;

class TFhaslo_nowe : public Form {
 public:
  // A command frame's length and checksum count are single bytes: 3 + n <= 255.
  static constexpr std::size_t kMaxPasswordBytes = 252;

  explicit TFhaslo_nowe(TMain& main);

  void FormCreate();
  void Button1Click();  // "Zapisz"
  void Button2Click();  // "Anuluj"
  void FormClose();

  Control Label1, Edit_haslo_nowe, Button1, Button2;

 private:
  TMain& main_;
  bool sending_ = false;
};

}  // namespace kx5
